// The site as a student and a teacher meet it beyond the page itself: kept by the
// service worker for use offline, a new version served taking over, and links to share.
// BRIMSEL_SITE names the built site (scripts/web.sh --build-only).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { chromiumPath } from "./chromium.mjs";
import { serve } from "../../serve.mjs";
import { stampServiceWorker } from "../../offline.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.BRIMSEL_SITE ?? path.resolve(here, "../../site");

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-quic"],
  });
});
after(async () => {
  await browser?.close();
});

// A fresh browser profile on a server of its own for the folder; what the server was
// asked for, and every request of the pages and the service worker.
async function visit(folder, options = {}) {
  const server = await serve(folder, 0);
  const served = [];
  server.on("request", (req) => served.push(req.url));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, ...options });
  const requests = [];
  context.on("request", (r) => requests.push(r.url()));
  const problems = [];
  const page = await context.newPage();
  page.on("pageerror", (e) => problems.push(String(e)));
  return {
    base, context, page, served, requests, problems,
    stopServer() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
    async close() {
      await context.close();
      if (server.listening) await this.stopServer();
    },
  };
}
async function ready(page) {
  await page.locator("body[data-core=ready]").waitFor();
}
// The first visit ends when the service worker, its files kept, controls the page.
async function keptOffline(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}
const editorOf = (page) => page.getByRole("textbox", { name: "Source editor" });
const status = (page, text) => page.getByRole("status").filter({ hasText: text });

test("after the first visit the page works with no network: reloaded, edited, compiled, stepped, its help read", async () => {
  const v = await visit(site);
  try {
    const { page } = v;
    await page.goto(v.base);
    await ready(page);
    await keptOffline(page);
    // No server and no network at all.
    await v.stopServer();
    await v.context.setOffline(true);
    await page.reload();
    await ready(page);
    await editorOf(page).click();
    await page.keyboard.type(" ORG\n LDX I,1\n INX R2\n");
    await page.getByRole("button", { name: "Compile", exact: true }).click();
    await page.getByRole("button", { name: "Simulation", exact: true }).waitFor();
    await page.keyboard.press("F8");
    await page.locator("#count", { hasText: /^1 instruction$/ }).waitFor();
    await page.goto(v.base + "help/hosting.html");
    await page.getByRole("heading", { level: 2, name: "Offline use and new versions" }).waitFor();
    await page.goto(v.base + "help/de/index.html");
    await page.getByRole("link", { name: /^Die Browser-Ausgabe auf einem Webserver/ }).waitFor();
    // The page by its file's name and with a query, as it was loaded offline: its policy
    // kept, nothing asked of another origin.
    await page.goto(v.base + "index.html?exercise=exercises/led-counter");
    await ready(page);
    const policy = await page.evaluate(() => document.querySelector("meta[http-equiv=Content-Security-Policy]").content);
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval';/);
    assert.deepEqual(v.requests.filter((u) => !u.startsWith(v.base)), [], "no request to another origin");
    assert.deepEqual(v.problems, []);
  } finally {
    await v.close();
  }
});

test("a new version served takes over: the open page says so, and Reload shows it", async () => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "brimsel-site-"));
  fs.cpSync(site, copy, { recursive: true });
  const v = await visit(copy);
  try {
    const { page } = v;
    await page.goto(v.base);
    await ready(page);
    await keptOffline(page);
    const first = await page.evaluate(() => caches.keys());
    // The teacher puts a new version on the server.
    const index = path.join(copy, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<title>", '<meta name="served" content="second">\n<title>'));
    const { version } = stampServiceWorker(copy);
    await page.reload();
    await ready(page);
    assert.equal(await page.locator("meta[name=served]").count(), 0, "this load is still the kept version");
    await status(page, "A new version is ready: reload the page to use it.").waitFor();
    await page.getByRole("button", { name: "Reload", exact: true }).click();
    await page.locator("meta[name=served][content=second]").waitFor({ state: "attached" });
    await ready(page);
    // The old version's files are dropped, the new one's kept.
    const now = await page.evaluate(() => caches.keys());
    assert.equal(now.filter((k) => k.startsWith("brimsel-site ")).length, 1, now.join(", "));
    assert.ok(now.some((k) => k.endsWith(" " + version)) && !first.some((k) => k.endsWith(" " + version)), now.join(", "));
    // And works offline as the new version.
    await v.stopServer();
    await v.context.setOffline(true);
    await page.reload();
    await page.locator("meta[name=served][content=second]").waitFor({ state: "attached" });
    await ready(page);
    assert.deepEqual(v.problems, []);
  } finally {
    await v.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

const kProgram = "; gr\xfc\xdfe\n ORG\n LDX I,1\nLOOP: INX R3\n WRX P2\n BNX LOOP\n";

test("a link copied holds the program; opened in another browser it fills the editor and runs nothing", async () => {
  const a = await visit(site, { permissions: ["clipboard-read", "clipboard-write"] });
  const b = await visit(site);
  try {
    const { page } = a;
    await page.goto(a.base);
    await ready(page);
    await editorOf(page).click();
    await page.keyboard.type(kProgram);
    await page.getByRole("button", { name: "Copy link", exact: true }).click();
    await status(page, /^Link copied \(\d+ characters\)/).waitFor();
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(link, new RegExp(`^${a.base}#share=[\\w-]+$`));

    // Another student's browser, on another server of the same site.
    const other = b.base + link.slice(a.base.length);
    await b.page.goto(other);
    await ready(b.page);
    await status(b.page, "New opened from the link; nothing was run.").waitFor();
    assert.equal((await editorOf(b.page).innerText()).replace(/\n+$/, ""), kProgram.replace(/\n$/, ""));
    assert.equal(await b.page.evaluate(() => document.body.dataset.mode), "edit");
    assert.equal(await b.page.getByRole("button", { name: "Compile", exact: true }).getAttribute("aria-pressed"), "false");
    assert.equal(await b.page.locator("#count").textContent(), "0 instructions");
    // The fragment is taken once and never reaches the server.
    assert.equal(b.page.url(), b.base);
    assert.ok(b.served.every((u) => !u.includes("share")), b.served.join(" "));

    // With unsaved work in the editor, the link asks first: No keeps the work ...
    await editorOf(b.page).click();
    await b.page.keyboard.press("Control+End");
    await b.page.keyboard.type("; mine\n");
    await b.page.waitForFunction(() => (localStorage.getItem("brimsel.text") ?? "").includes("; mine"));
    await b.page.goto("about:blank");
    await b.page.goto(other);
    const dialog = b.page.getByRole("dialog");
    await dialog.getByText(/^The link holds the program New\. Replace the unsaved text/).waitFor();
    await dialog.getByRole("button", { name: "No", exact: true }).click();
    await status(b.page, "The link's program New was not opened; the editor keeps its text.").waitFor();
    assert.match(await editorOf(b.page).innerText(), /; mine/);
    // ... Yes, for the same link pasted into the address bar of the open page, replaces
    // it, and Ctrl+Z brings it back.
    await b.page.evaluate((l) => (location.href = l), other);
    await dialog.getByRole("button", { name: "Yes", exact: true }).click();
    await status(b.page, "New opened from the link; nothing was run.").waitFor();
    assert.doesNotMatch(await editorOf(b.page).innerText(), /; mine/);
    await editorOf(b.page).click();
    await b.page.keyboard.press("Control+z");
    await editorOf(b.page).filter({ hasText: "; mine" }).waitFor();
    assert.deepEqual([...a.problems, ...b.problems], []);
  } finally {
    await a.close();
    await b.close();
  }
});

test("a link too long for browsers is refused with its message, and nothing is copied", async () => {
  const v = await visit(site, { permissions: ["clipboard-read", "clipboard-write"] });
  try {
    const { page } = v;
    await page.goto(v.base);
    await ready(page);
    // 40,000 characters that deflate cannot make much shorter.
    const lines = [];
    for (let i = 0; i < 640; ++i) lines.push("; " + crypto.randomBytes(45).toString("base64"));
    await editorOf(page).fill(lines.join("\n"));
    await page.evaluate(() => navigator.clipboard.writeText("before"));
    await page.getByRole("button", { name: "Copy link", exact: true }).click();
    await status(page, /^The link would be \d+ characters long, more than the 32000 that browsers, mail programs and course pages keep whole; it was not made\. Save the file and share it instead\.$/).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "before");
    assert.deepEqual(v.problems, []);
  } finally {
    await v.close();
  }
});
