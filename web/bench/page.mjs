// The page's speed in Debian's Chromium: the worker's run loop at full speed with live
// values (instructions per second), the main thread's long tasks during that run
// (PerformanceObserver), the time from navigation to a usable editor, and the bytes a
// browser downloads. node bench/page.mjs SITE PROGRAM SECONDS; prints key=value lines.
import fs from "node:fs";
import { open } from "../test/browser/chromium.mjs";

const [site, program, seconds = "3"] = process.argv.slice(2);
const s = await open(site);
let bytes = 0;
s.page.on("response", async (r) => {
  try {
    bytes += (await r.body()).length;
  } catch {}
});
await s.page.goto(s.base);
await s.page.locator("body[data-editor=ready]").waitFor();
const editorReady = await s.page.evaluate(() => performance.getEntriesByName("brimsel-editor-ready")[0].startTime);
await s.page.locator("body[data-core=ready]").waitFor();
const coreReady = await s.page.evaluate(() => performance.now());
await s.page.waitForLoadState("networkidle");
console.log(`load_to_editor_ms=${editorReady.toFixed(0)}`);
console.log(`load_to_core_ms=${coreReady.toFixed(0)}`);
console.log(`download_bytes=${bytes}`);

// The program, put into the editor as a student's Open would, compiled, then RUN.
const text = fs.readFileSync(program, "latin1").replace(/\r\n?/g, "\n");
await s.page.evaluate(() => {
  globalThis.__long = [];
  new PerformanceObserver((list) => globalThis.__long.push(...list.getEntries().map((e) => e.duration)))
    .observe({ type: "longtask", buffered: false });
});
await s.page.locator(".cm-content").click();
await s.page.keyboard.press("Control+A");
await s.page.keyboard.insertText(text);
await s.page.keyboard.press("Control+F9");
await s.page.getByRole("button", { name: "Simulation" }).waitFor();
await s.page.evaluate(() => (globalThis.__long = []));
const t0 = Date.now();
await s.page.getByRole("button", { name: "RUN", exact: true }).click();
await s.page.waitForTimeout(Number(seconds) * 1000);
await s.page.getByRole("button", { name: "STOP", exact: true }).click();
await s.page.getByRole("status").filter({ hasText: /^STOP/ }).waitFor();
const elapsed = (Date.now() - t0) / 1000;
const count = Number((await s.page.locator("#count").textContent()).replace(/\D/g, ""));
const long = await s.page.evaluate(() => globalThis.__long);
console.log(`worker_ips=${Math.round(count / elapsed)}`);
console.log(`long_tasks=${long.length}`);
console.log(`longest_task_ms=${long.length ? Math.max(...long).toFixed(0) : 0}`);
await s.close();
