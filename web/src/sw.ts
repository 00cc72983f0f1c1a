// The site's service worker: after the first visit the page works with no network. It
// keeps every file of the site (SITE_FILES, listed by the build with SITE_VERSION, the
// hash of their contents, in the first line of sw.js) in a cache of that version, and
// answers the page from it. A new version served (a changed sw.js) keeps its files
// anew, takes over at once and drops the old cache; the page, told by its controller change,
// says that a reload shows it. Only requests to the site's own origin are answered.
declare const SITE_VERSION: string;
declare const SITE_FILES: string[];

// Several copies of the site may share an origin (each in its own folder): each keeps
// caches of its own scope only.
const sw = self as unknown as ServiceWorkerGlobalScope;
const scope = sw.registration.scope;
const sitePrefix = `brimsel-site ${scope} `;
const siteCache = sitePrefix + SITE_VERSION;
// Files beside the site (published exercises), as they were last fetched.
const besideCache = `brimsel-beside ${scope}`;

sw.addEventListener("install", (event: ExtendableEvent) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(siteCache);
      // Checked with the server past any HTTP cache: the files of this very version.
      await cache.addAll(SITE_FILES.map((f) => new Request(new URL(f, scope), { cache: "no-cache" })));
      await sw.skipWaiting();
    })(),
  );
});

sw.addEventListener("activate", (event: ExtendableEvent) => {
  event.waitUntil(
    (async () => {
      for (const key of await caches.keys()) if (key.startsWith(sitePrefix) && key !== siteCache) await caches.delete(key);
      await sw.clients.claim();
    })(),
  );
});

async function answer(request: Request, url: URL): Promise<Response> {
  // The folder's address is its index.html; a page's query (?exercise=...) is the page's own.
  const navigation = request.mode === "navigate";
  const key = url.origin + url.pathname === scope ? new URL("index.html", scope).href : request;
  const kept = await caches.match(key, { cacheName: siteCache, ignoreSearch: navigation });
  if (kept) return kept;
  try {
    const response = await fetch(request);
    if (response.ok && response.type === "basic") {
      const copy = response.clone();
      void caches.open(besideCache).then((c) => c.put(request, copy));
    }
    return response;
  } catch (e) {
    const beside = await caches.match(request, { cacheName: besideCache });
    if (beside) return beside;
    throw e;
  }
}

sw.addEventListener("fetch", (event: FetchEvent) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== sw.location.origin || !url.href.startsWith(scope)) return;
  event.respondWith(answer(event.request, url));
});
