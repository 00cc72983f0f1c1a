// The Web Serial lines' pace: a 4096-byte upload without verify from the Connection
// panel through a port that forwards to the emulated board (test/browser/
// forwarding-port.js), in Debian's Chromium. Prints key=value lines: the line calls
// made (every setSignals and getSignals call), the seconds the upload took, the calls
// a second. The port answers at once, so the figure is what the page, its module and
// the browser's promises cost per call; a real port adds a round trip to its adapter.
//   node bench/board.mjs SITE
import path from "node:path";
import { fileURLToPath } from "node:url";
import { open } from "../test/browser/chromium.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const s = await open(path.resolve(process.argv[2] ?? path.join(here, "../site")));
const { page } = s;
try {
  await page.addInitScript({ path: path.join(here, "../test/browser/forwarding-port.js") });
  await page.goto(s.base);
  await page.locator("body[data-core=ready]").waitFor();
  await page.getByRole("button", { name: "Connect", exact: true }).click();
  await page.locator("#connection[data-board=ready]").waitFor();
  await page.locator("#comList").selectOption({ label: "Web Serial" });
  await page.locator("#portOpen").click();
  await page.locator("#uploadGroup:not([disabled])").waitFor();
  // One record whose last byte is at FFF: the whole flash is written.
  const record = [3, 0x0f, 0xfd, 0, 0x81, 0x82, 0x83];
  const sum = (0x100 - (record.reduce((a, b) => a + b, 0) & 0xff)) & 0xff;
  const hex = ":" + [...record, sum].map((v) => v.toString(16).toUpperCase().padStart(2, "0")).join("") + "\r\n:00000001FF\r\n";
  const chooser = page.waitForEvent("filechooser");
  await page.locator("#progOpen").click();
  await (await chooser).setFiles({ name: "whole.hex", mimeType: "text/plain", buffer: Buffer.from(hex) });
  await page.waitForFunction(() => document.querySelector("#progName").value === "whole.hex");
  await page.locator("#uploadVerify").uncheck();
  await page.locator("#uploadStart").click();
  // From the first byte written to the last: the erase's pause and the wait for the
  // tick at the end are the upload's own, not the lines'.
  const m = await page.evaluate(async () => {
    const meter = document.querySelector("#connection .meter");
    const written = () => Number(/^(\d+) of/.exec(meter.textContent)?.[1] ?? 0);
    const wait = (f) => new Promise((resolve) => { const t = setInterval(() => { if (f()) { clearInterval(t); resolve(); } }, 5); });
    await wait(() => written() > 0);
    const t0 = performance.now(), c0 = window.forwardingPort.calls.length, w0 = written();
    await wait(() => written() >= 4096 || /written/.test(document.querySelector("#uploadStatus").textContent));
    const seconds = (performance.now() - t0) / 1000;
    return { calls: window.forwardingPort.calls.length - c0, bytes: written() - w0, seconds };
  });
  console.log(`line_calls=${m.calls}`);
  console.log(`bytes=${m.bytes}`);
  console.log(`seconds=${m.seconds.toFixed(2)}`);
  console.log(`calls_per_second=${Math.round(m.calls / m.seconds)}`);
} finally {
  await s.close();
}
