// The Connection panel in Debian's Chromium, driven as a student drives it: a program
// compiled and uploaded into the board through the page's Web Serial lines, the board
// started and its ports read, Cancel in the middle of an upload, a verify that finds a
// wrong byte, and a browser without Web Serial. The Web Serial port is "a port that
// forwards to the emulated board" (forwarding-port.js), so the whole road runs as with
// a board on a USB adapter, every line change one call.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { kProgram, open } from "./chromium.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.BRIMSEL_SITE ?? path.resolve(here, "../../site");
const axeSource = fs.readFileSync(path.resolve(here, "../../node_modules/axe-core/axe.min.js"), "utf8");
const forwardingPort = path.join(here, "forwarding-port.js");

let s;
before(async () => {
  s = await open(site, { acceptDownloads: true });
  await s.page.addInitScript({ path: forwardingPort });
});
after(async () => {
  await s?.close();
});

// An Intel HEX file of one data record; its checksum computed.
function hexFile(address, bytes) {
  const record = [bytes.length, address >> 8, address & 0xff, 0, ...bytes];
  const sum = (0x100 - (record.reduce((a, b) => a + b, 0) & 0xff)) & 0xff;
  const hex = (v) => v.toString(16).toUpperCase().padStart(2, "0");
  return ":" + [...record, sum].map(hex).join("") + "\r\n:00000001FF\r\n";
}

async function fresh(page) {
  s.problems.length = 0;
  await page.goto(s.base);
  await page.evaluate(() => localStorage.clear());
  await page.goto(s.base);
  await page.locator("body[data-core=ready]").waitFor();
}
const byRole = (page, role, name) => page.getByRole(role, { name, exact: true });
const panel = (page) => page.getByRole("region", { name: "Connection" });

async function compileProgram(page, text = kProgram) {
  await page.getByRole("textbox", { name: "Source editor" }).click();
  await page.keyboard.press("Control+A");
  await page.keyboard.press("Delete");
  await page.keyboard.type(text);
  await page.keyboard.press("Control+F9");
  await byRole(page, "button", "Simulation").waitFor();
}

// Connect, then Open on the chosen entry; the upload group is enabled then.
async function openPort(page, entry) {
  await byRole(page, "button", "Connect").click();
  await page.locator("#connection[data-board=ready]").waitFor();
  const c = panel(page);
  await c.getByRole("combobox", { name: "Serial port" }).selectOption({ label: entry });
  await byRole(c, "button", "Open").click();
  await c.getByRole("group", { name: "Upload Program" }).locator(":scope:not([disabled])").waitFor();
  return c;
}

const status = (c) => c.getByRole("status");
const board = (page, f, ...args) => page.evaluate(([f, args]) => window.forwardingPort.board[f](...args), [f, args]);

test("a compiled program uploaded over Web Serial into the board, verified, started, its ports read", async () => {
  const { page } = s;
  await fresh(page);
  await compileProgram(page);
  const c = await openPort(page, "Web Serial");
  assert.equal(await c.getByRole("textbox", { name: "HEX file" }).inputValue(), "New.hex");
  assert.ok(await c.getByRole("checkbox", { name: "Verify" }).isChecked());
  await byRole(c, "button", "Start").click();
  await c.getByText(/^\d+ bytes written, verified$/).waitFor({ timeout: 20000 });
  const written = Number((await status(c).textContent()).split(" ")[0]);

  // The board's flash holds the image the simulator holds, byte for byte.
  const memory = await page.getByRole("table", { name: "Disassembly" }).locator("tr").evaluateAll((rows) =>
    rows.map((r) => [parseInt(r.cells[0].textContent, 16), r.cells[2].textContent.trim().split(/\s+/).map((b) => parseInt(b, 16))]));
  const image = new Map();
  for (const [address, bytes] of memory) bytes.forEach((b, i) => image.set(address + i, b));
  assert.ok(written > 8 && written <= image.size, `written ${written}`);
  for (let a = 0; a < written; ++a) assert.equal(await board(page, "_board_sim_flash", a), image.get(a), `flash ${a}`);

  // Every line change was a call of its own, and a frame begins as the link needs:
  // break, the bit on RTS, then the DTR pulse.
  const calls = await page.evaluate(() => window.forwardingPort.calls);
  assert.ok(calls.every((x) => x === "dsr" || Object.keys(x).length === 1));
  assert.deepEqual(calls.slice(0, 4), [{ break: true }, { requestToSend: true }, { dataTerminalReady: true }, { dataTerminalReady: false }]);

  // The upload started the board: its P2 counts while the panel reads it.
  assert.equal(await board(page, "_board_sim_running"), 1);
  await byRole(c, "button", "Actions").click();
  const actions = c.getByRole("group", { name: "Actions" });
  await actions.getByRole("combobox", { name: "Board port" }).selectOption("P2");
  const readPort = actions.getByTitle("Reads the board's port");
  const portValue = actions.getByRole("textbox", { name: "Port value" });
  await readPort.click();
  await assert.doesNotReject(page.waitForFunction(() => Number(document.querySelector("#portValue").value) > 0));
  const first = await portValue.inputValue();
  // Read again until the count has moved on (each read is a click on Read).
  await page.waitForFunction((v) => {
    document.querySelector("#readPort").click();
    return document.querySelector("#portValue").value !== v;
  }, first, { polling: 50 });

  // Stopped, it stays where it is; the program counter shows in hexadecimal.
  await byRole(actions, "button", "Stop CPU").click();
  await actions.getByTitle("Reads the board's accumulator A").click();
  await page.waitForFunction(() => document.querySelector("#accuValue").value !== "0");
  const a = await actions.getByRole("textbox", { name: "Accumulator A" }).inputValue();
  await actions.getByTitle("Reads the board's accumulator A").click();
  await actions.getByTitle("Reads the board's program counter").click();
  await page.waitForFunction(() => /^[0-9A-F]+$/.test(document.querySelector("#pcValue").value) && document.querySelector("#pcValue").value !== "0");
  assert.equal(await actions.getByRole("textbox", { name: "Accumulator A" }).inputValue(), a);

  // A flash byte by hand: WrNext at FFF writes address 0; RdNext from FFF reads it.
  await actions.getByRole("textbox", { name: "Flash address, hexadecimal" }).fill("FFF");
  await actions.getByRole("textbox", { name: "Flash data, hexadecimal" }).fill("3C");
  await actions.getByTitle("Moves to the next flash address and writes the byte there").click();
  await page.waitForFunction(() => document.querySelector("#flashAddress").value === "0");
  await assert.doesNotReject(page.waitForFunction(() => window.forwardingPort.board._board_sim_flash(0) === 0x3c));
  assert.equal(await actions.getByRole("textbox", { name: "Flash data, hexadecimal" }).inputValue(), "");
  await actions.getByRole("textbox", { name: "Flash address, hexadecimal" }).fill("FFF");
  await actions.getByTitle("Moves to the next flash address and reads the byte there").click();
  await page.waitForFunction(() => document.querySelector("#flashData").value === "3C");
  await byRole(actions, "button", "Erase Flash").click();
  await actions.getByTitle("Reads the byte at the flash address").click();
  await page.waitForFunction(() => document.querySelector("#flashData").value === "FF");

  // The port box read by the workbench's one number rule: Signed converts what it holds,
  // text that is no number reads as 0; another port empties the box.
  const signed = actions.getByRole("checkbox", { name: "Signed" });
  for (const [typed, shown] of [["65535", "-1"], ["$8000", "-32768"], ["abc", "0"]]) {
    await portValue.fill(typed);
    await signed.check();
    await page.waitForFunction((v) => document.querySelector("#portValue").value === v, shown);
    await signed.uncheck();
  }
  await page.waitForFunction(() => document.querySelector("#portValue").value === "0");
  await actions.getByRole("combobox", { name: "Board port" }).selectOption("P3");
  assert.equal(await portValue.inputValue(), "");

  const axe = await page.evaluate(async (src) => {
    if (!window.axe) new Function(src)();
    const r = await window.axe.run(document);
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  }, axeSource).catch((e) => [String(e)]);
  assert.deepEqual(axe, []);
  assert.deepEqual(s.problems, []);
});

test("Cancel in the middle of an upload leaves exactly the bytes written so far and restarts the board", async () => {
  const { page } = s;
  await fresh(page);
  const c = await openPort(page, "Web Serial");
  // One record at the end of the flash: the whole flash is written, 4096 bytes.
  const chooser = page.waitForEvent("filechooser");
  await c.getByRole("button", { name: "Choose the HEX file" }).click();
  await (await chooser).setFiles({ name: "whole.hex", mimeType: "text/plain", buffer: Buffer.from(hexFile(0xffd, [0x81, 0x82, 0x83])) });
  await page.waitForFunction(() => document.querySelector("#progName").value === "whole.hex");
  await c.getByRole("checkbox", { name: "Verify" }).uncheck();
  await byRole(c, "button", "Start").click();
  // The bar's text and figure move while the bytes go out.
  await page.waitForFunction(() => /^(\d+) of 4096 bytes written/.exec(document.querySelector("#connection .meter").textContent)?.[1] >= 20);
  await byRole(c, "button", "Cancel").click();
  await c.getByText(/^Cancelled after \d+ bytes$/).waitFor({ timeout: 5000 });
  const k = Number(/(\d+) bytes/.exec(await status(c).textContent())[1]);
  assert.ok(k >= 20 && k < 4096, `cancelled after ${k}`);
  const flash = await page.evaluate(() => Array.from({ length: 4096 }, (_, a) => window.forwardingPort.board._board_sim_flash(a)));
  // Written: 0xFF up to the record; the rest stays erased, the record's bytes too.
  assert.ok(flash.every((b) => b === 0xff));
  // Every byte up to k went out and no further: the board saw k flash writes.
  const writes = await page.evaluate(() => {
    // The frames as the board reads them: each DTR clear in a break takes RTS (cleared = 1).
    let inBreak = false, rts = false, dtr = true, bits = 0, n = 0, bytes = [];
    for (const c of window.forwardingPort.calls) {
      if (c === "dsr") continue;
      if ("break" in c) {
        if (c.break) { inBreak = true; bits = 0; n = 0; } else { if (n === 8) bytes.push(bits); inBreak = false; }
      } else if ("requestToSend" in c) rts = c.requestToSend;
      else if ("dataTerminalReady" in c) {
        if (dtr && !c.dataTerminalReady && inBreak) { if (n < 8 && !rts) bits |= 1 << n; ++n; }
        dtr = c.dataTerminalReady;
      }
    }
    return bytes.filter((b) => b === 0x18).length;
  });
  assert.equal(writes, k);
  assert.equal(await board(page, "_board_sim_running"), 1);
  assert.equal(await c.getByRole("progressbar", { name: "Upload progress" }).evaluate((p) => p.value), 0);
});

test("a port that does not open is named in the one message; verify finds the byte that reads back wrong", async () => {
  const { page } = s;
  await fresh(page);
  await page.evaluate(() => (window.forwardingPort.refuse = true));
  await byRole(page, "button", "Connect").click();
  await page.locator("#connection[data-board=ready]").waitFor();
  await byRole(panel(page), "button", "Open").click();
  const box = page.getByRole("alertdialog", { name: "Error" });
  await box.getByText("Web Serial-portti ei toimi").waitFor();
  await byRole(box, "button", "OK").click();
  assert.ok(await panel(page).getByRole("group", { name: "Upload Program" }).evaluate((g) => g.disabled));
  await page.evaluate(() => (window.forwardingPort.refuse = false));
  const c = await openPort(page, "Web Serial");
  const chooser = page.waitForEvent("filechooser");
  await c.getByRole("button", { name: "Choose the HEX file" }).click();
  await (await chooser).setFiles({ name: "five.hex", mimeType: "text/plain", buffer: Buffer.from(hexFile(0, [0x10, 0x81, 0xe3, 0x3c, 0x00])) });
  await page.waitForFunction(() => document.querySelector("#progName").value === "five.hex");
  // The last DSR sample of the third read back (address 002): its bit 0 reads flipped.
  await page.evaluate(() => window.forwardingPort.flipDsrSample(3 * 16));
  await byRole(c, "button", "Start").click();
  await c.getByText(/^Verify failed/).waitFor({ timeout: 10000 });
  assert.equal(await status(c).textContent(), "Verify failed at address 002: wrote E3, read E2");
  assert.equal(await board(page, "_board_sim_flash", 2), 0xe3);
  assert.equal(await board(page, "_board_sim_flash", 3), 0xff); // not written after the failure
});

test("without Web Serial the page says so and offers the HEX file; the board simulator still works", async () => {
  const page = await s.page.context().newPage();
  try {
    await page.addInitScript(() => {
      delete Navigator.prototype.serial;
    });
    s.problems.length = 0;
    await page.goto(s.base);
    await page.locator("body[data-core=ready]").waitFor();
    await compileProgram(page);
    await byRole(page, "button", "Connect").click();
    const c = panel(page);
    await c.getByText(/This browser has no Web Serial/).waitFor();
    assert.deepEqual(await c.getByRole("combobox", { name: "Serial port" }).locator("option").allTextContents(), ["Board simulator"]);
    const download = page.waitForEvent("download");
    await byRole(c, "button", "Download HEX file").click();
    const file = await download;
    assert.equal(file.suggestedFilename(), "New.HEX");
    const text = fs.readFileSync(await file.path(), "latin1");
    assert.match(text, /^(:[0-9A-F]+\r\n)+:00000001FF\r\n$/);

    // The emulated board of the page, with no port at all.
    await c.getByRole("combobox", { name: "Serial port" }).selectOption({ label: "Board simulator" });
    await byRole(c, "button", "Open").click();
    await byRole(c, "button", "Start").click();
    await c.getByText(/^\d+ bytes written, verified$/).waitFor({ timeout: 20000 });
    await byRole(c, "button", "Actions").click();
    const actions = c.getByRole("group", { name: "Actions" });
    await actions.getByRole("combobox", { name: "Board port" }).selectOption("P2");
    await actions.getByTitle("Reads the board's port").click();
    await page.waitForFunction(() => Number(document.querySelector("#portValue").value) > 0);
  } finally {
    await page.close();
  }
});
