// The page in Debian's Chromium, driven as a student drives it and read by role and
// accessible name. BRIMSEL_SITE names the built site (scripts/web.sh --build-only).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { kProgram, open } from "./chromium.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.BRIMSEL_SITE ?? path.resolve(here, "../../site");
const axeSource = fs.readFileSync(path.resolve(here, "../../node_modules/axe-core/axe.min.js"), "utf8");

let s;
before(async () => {
  s = await open(site);
});
after(async () => {
  await s?.close();
});

async function fresh(page, base) {
  s.problems.length = 0;
  await page.goto(base);
  await page.evaluate(() => localStorage.clear());
  await page.goto(base);
  await page.locator("body[data-core=ready]").waitFor();
}
const button = (name) => s.page.getByRole("button", { name, exact: true });
const cell = (name) => s.page.getByRole("textbox", { name: new RegExp(`^${name} `) });

test("type, see the assembler's error at its line, Compile, breakpoints, RUN, STOP, BACK", async () => {
  const { page } = s;
  await fresh(page, s.base);
  await page.getByRole("textbox", { name: "Source editor" }).click();
  await page.keyboard.type(" ORG\n FOO R1\n");
  // The real assembler's error, shown at its line as the student types.
  await page.locator(".cm-lintRange-error").first().waitFor({ timeout: 5000 });
  await page.keyboard.press("Control+A");
  await page.keyboard.press("Delete");
  await page.keyboard.type(kProgram);
  await page.keyboard.press("Control+F9");
  await assert.doesNotReject(button("Simulation").waitFor());
  assert.equal(await button("Simulation").getAttribute("aria-pressed"), "true");
  const listing = page.getByRole("listbox", { name: "Listing" });
  assert.ok(await listing.isVisible());

  // A breakpoint on WRX P2, set by a click on its marker.
  const wrx = listing.getByRole("option", { name: /WRX P2/ });
  await wrx.locator(".mark").click();
  await listing.getByRole("option", { name: /^breakpoint, .*WRX P2/ }).waitFor();
  await button("RUN").click();
  await page.getByRole("status").filter({ hasText: /^breakpoint after/ }).waitFor();
  await assert.doesNotReject(cell("P2").and(page.locator("[aria-label='P2 1']")).waitFor());
  assert.equal(await page.locator("#live").textContent().then((t) => t.startsWith("breakpoint")), true);
  // The breakpoint off again: RUN goes on until STOP.
  await wrx.locator(".mark").click();
  await listing.getByRole("option", { name: /^(?!breakpoint).*WRX P2/ }).waitFor();
  await button("RUN").click();
  await button("STOP").and(page.locator(":enabled")).waitFor();
  // The live count passes a million before STOP: a run at full speed, however busy the
  // machine is (a fixed wait is too short on two loaded processors).
  const counted = () => page.locator("#count").textContent().then((t) => Number(t.split(" ")[0]));
  await page.waitForFunction(
    () => Number(document.querySelector("#count").textContent.split(" ")[0]) > 1e6, null,
    { timeout: 30000 });
  await button("STOP").click();
  await page.getByRole("status").filter({ hasText: /^STOP after/ }).waitFor();
  const stopped = await counted();
  assert.ok(stopped > 1e6, `${stopped} instructions after a run at full speed`);
  // The grids show the state at the stop: P2 is R3, or R3 before its last count.
  const p2 = Number((await cell("P2").getAttribute("aria-label")).split(" ")[1]);
  const r3 = Number((await cell("R3").getAttribute("aria-label")).split(" ")[1]);
  assert.ok(p2 === r3 || p2 === ((r3 + 0xffff) & 0xffff), `P2 = ${p2}, R3 = ${r3}`);
  // BACK: one instruction undone.
  const before = await page.locator("#count").textContent();
  await button("BACK").click();
  await page.waitForFunction((b) => document.querySelector("#count").textContent !== b, before);
  assert.equal(Number((await page.locator("#count").textContent()).split(" ")[0]),
    Number(before.split(" ")[0]) - 1);
  assert.deepEqual(s.requests.filter((u) => !u.startsWith(s.base)), [], "no request to another origin");
  // The policy refuses an inline script, and allows no eval: 'wasm-unsafe-eval' only.
  await assert.rejects(page.addScriptTag({ content: "window.injected = 1" }));
  assert.equal(await page.evaluate(() => window.injected), undefined);
  const policy = await page.evaluate(() =>
    document.querySelector("meta[http-equiv=Content-Security-Policy]").content);
  const scripts = /script-src ([^;]*)/.exec(policy)[1].trim();
  assert.equal(scripts, "'self' 'wasm-unsafe-eval'");
  s.problems.length = 0; // the refusal is reported on the console
  assert.deepEqual(s.problems, []);
});

test("a grid edit in the cell's format, and a device input that the program reads", async () => {
  const { page } = s;
  await fresh(page, s.base);
  await page.getByRole("textbox", { name: "Source editor" }).click();
  await page.keyboard.type(" ORG\n LDX I,1\n LDX R9,L-B\nL: RDX P3\n WRX P2\nB: BNX R9\n");
  await button("Compile").click();
  await button("Simulation").waitFor();
  // R3 typed as $1234 reads 4660; in hexadecimal the cell shows $1234.
  await cell("R3").fill("$1234");
  await cell("R3").press("Enter");
  await page.locator("[aria-label='R3 4660']").waitFor();
  await page.getByRole("combobox", { name: "Register format" }).selectOption("hex");
  await page.locator("[aria-label='R3 $1234']").waitFor();
  // Switch 4 on P3, read by the running program and written to the LEDs on P2.
  await button("RUN").click();
  await page.getByRole("button", { name: "Switch 4 off" }).click();
  await page.getByRole("img", { name: "LED 4 on" }).waitFor();
  await button("STOP").click();
  await page.getByRole("status").filter({ hasText: /^STOP/ }).waitFor();
  // What the run changed stands out, and says so; what it left alone does not.
  assert.equal(await cell("P2").getAttribute("aria-description"), "changed by the last run");
  assert.equal(await cell("P7").getAttribute("aria-description"), null);
  assert.deepEqual(s.problems, []);
});

test("axe-core finds no violation, in edit mode and in simulation mode", async () => {
  const { page } = s;
  await fresh(page, s.base);
  for (const m of ["edit", "simulation"]) {
    if (m === "simulation") {
      await page.getByRole("textbox", { name: "Source editor" }).click();
      await page.keyboard.type(kProgram);
      await button("Compile").click();
      await button("Simulation").waitFor();
    }
    // The page's policy refuses an inline script tag: axe comes in through the driver.
    await page.evaluate(axeSource);
    const result = await page.evaluate(async () => {
      const r = await globalThis.axe.run(document, { resultTypes: ["violations"] });
      return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).slice(0, 3).join(", ")}`);
    });
    assert.deepEqual(result, [], `${m} mode`);
  }
});

test("German where the browser asks for it, from the window's catalogue", async () => {
  const de = await open(site, { locale: "de-DE" });
  try {
    await de.page.goto(de.base);
    await de.page.locator("body[data-core=ready]").waitFor();
    await de.page.getByRole("button", { name: "START", exact: true }).waitFor();
    await de.page.getByRole("textbox", { name: "Quelltexteditor" }).waitFor();
    assert.equal(await de.page.evaluate(() => document.documentElement.lang), "de");
  } finally {
    await de.close();
  }
});

test("by keyboard alone: the window's shortcuts, the listing's breakpoints, no trap in the editor; a reload loses nothing", async () => {
  const { page } = s;
  await fresh(page, s.base);
  const editor = page.getByRole("textbox", { name: "Source editor" });
  await editor.click();
  await page.keyboard.type(kProgram);
  await page.keyboard.press("Escape");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "compile", "Escape, Tab leaves the editor");
  await page.keyboard.press("Control+F9");
  await button("Simulation").waitFor();
  await page.keyboard.press("F8");
  await page.locator("#count", { hasText: /^1 instruction$/ }).waitFor();
  await page.keyboard.press("Shift+F8");
  await page.locator("#count", { hasText: /^0 instructions$/ }).waitFor();
  // The listing: the selected line moved by the arrows, Space marks it, F4 runs to it.
  const listing = page.getByRole("listbox", { name: "Listing" });
  await listing.focus();
  for (let i = 0; i < 7; ++i) await page.keyboard.press("ArrowDown");
  await page.keyboard.press("F4");
  await page.getByRole("status").filter({ hasText: /^reached .*WRX P2/ }).waitFor();
  await page.keyboard.press("Space");
  await listing.getByRole("option", { name: /^breakpoint, next, .*WRX P2/ }).waitFor();
  await page.keyboard.press("F5");
  await page.getByRole("status").filter({ hasText: /^breakpoint after .*WRX P2/ }).waitFor();
  // Edit mode, and the text again after a reload.
  await page.keyboard.press("Control+e");
  await editor.waitFor();
  await page.waitForTimeout(400);
  await page.reload();
  await page.locator("body[data-core=ready]").waitFor();
  assert.equal((await editor.textContent()).includes("LOOP: INX R3"), true);
  assert.deepEqual(s.problems, []);
});

test("without the file system access API: Open uploads and Save downloads, byte for byte by the window's rules", async () => {
  const ff = await open(site, { acceptDownloads: true });
  try {
    const { page } = ff;
    // As in a browser without it (Firefox, Safari).
    await page.addInitScript(() => {
      delete window.showOpenFilePicker;
      delete window.showSaveFilePicker;
      delete window.showDirectoryPicker;
    });
    await page.goto(ff.base);
    await page.locator("body[data-core=ready]").waitFor();
    // A file with a lone CR, LF only and a Latin-1 byte, and a NUL after which nothing is read.
    const file = Buffer.from("; gr\xfc\xdfe\r ORG\n INX R2\r\n DB 0FFH\0junk", "latin1");
    const chooser = page.waitForEvent("filechooser");
    await page.getByRole("button", { name: "Open", exact: true }).click();
    await (await chooser).setFiles({ name: "demo.s", mimeType: "text/plain", buffer: file });
    await page.getByRole("heading", { name: /^demo\.s/ }).waitFor();
    const download = page.waitForEvent("download");
    await page.getByRole("button", { name: "Save", exact: true }).click();
    const saved = await (await download).path();
    assert.equal(fs.readFileSync(saved).toString("latin1"), "; gr\xfc\xdfe\r\n ORG\r\n INX R2\r\n DB 0FFH");
    // In simulation mode Save As writes the listing, every line with CR LF, as demo.l.
    await page.keyboard.press("Control+F9");
    await page.getByRole("button", { name: "Simulation" }).waitFor();
    const listing = page.waitForEvent("download");
    await page.getByRole("button", { name: "Save As", exact: true }).click();
    const l = await listing;
    assert.equal(l.suggestedFilename(), "demo.l");
    const text = fs.readFileSync(await l.path()).toString("latin1");
    assert.match(text, /^.*; gr\xfc\xdfe\r\n/);
    assert.ok(text.endsWith("\r\n") && !/[^\r]\n/.test(text));
  } finally {
    await ff.close();
  }
});
