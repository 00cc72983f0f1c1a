// The page's side of the service worker (sw.js, from sw.ts): registered where the browser
// allows one (https, or http on localhost), so that after the first visit the page works
// with no network. When a new version of the site takes over while the page is open, the
// page says so and offers a reload; the next load is the new version in any case.
import { tr } from "./i18n";

export function startOffline(showMessage: (text: string) => void): void {
  if (!("serviceWorker" in navigator)) return;
  const container = navigator.serviceWorker;
  // The first visit's worker taking the page over is no new version.
  const hadController = container.controller !== null;
  container.addEventListener("controllerchange", () => {
    if (!hadController || document.getElementById("reload")) return;
    showMessage(tr("A new version is ready: reload the page to use it."));
    const reload = document.createElement("button");
    reload.id = "reload";
    reload.textContent = tr("Reload");
    reload.addEventListener("click", () => location.reload());
    document.querySelector("footer")?.append(reload);
  });
  // Not allowed (a page opened as a file, or over plain http elsewhere than on this
  // machine): the page works online as before.
  container.register("sw.js").catch(() => undefined);
}
