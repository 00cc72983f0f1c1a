// The panels beside the window's docks, driven as a student drives them and read by role
// and accessible name: Breakpoints (a condition, a hit count, a watch), Profile, Symbols,
// the device panel's wiring, Reset, Delete Line, and the core's messages in German.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { open } from "./chromium.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.BRIMSEL_SITE ?? path.resolve(here, "../../site");
const axeSource = fs.readFileSync(path.resolve(here, "../../node_modules/axe-core/axe.min.js"), "utf8");

// Three rounds: INX R3 runs three times (R3 = 1, 2, 3) while R2 counts down to 0.
const kRounds = [
  " ORG",
  " LDX R2,3",
  "L: INX R3",
  " DEX R2",
  " CLX A",
  " ORX R2",
  " STX I",
  " LDX R9,L-B",
  "B: BNX R9",
  " DB 0FFH",
  "",
].join("\n");

let s;
before(async () => {
  s = await open(site);
});
after(async () => {
  await s?.close();
});

const button = (name, page = s.page) => page.getByRole("button", { name, exact: true });
const status = (text, page = s.page) => page.getByRole("status").filter({ hasText: text });

async function typed(page, base, text) {
  s.problems.length = 0;
  await page.goto(base);
  await page.evaluate(() => localStorage.clear());
  await page.goto(base);
  await page.locator("body[data-core=ready]").waitFor();
  await page.getByRole("textbox", { name: /^(Source editor|Quelltexteditor)$/ }).click();
  await page.keyboard.insertText(text);
}
async function compiled(page, base, text) {
  await typed(page, base, text);
  await page.keyboard.press("Control+F9");
  await page.getByRole("listbox", { name: /^(Listing)$/ }).waitFor();
}
async function openPanel(page, name) {
  const panel = page.getByRole("group", { name, exact: true });
  if ((await panel.getAttribute("open")) === null) await panel.locator("summary").click();
  return panel;
}

test("a conditional breakpoint stops on its hit, a hit count on its pass, a watch when R2 becomes 0; the profile counts them", async () => {
  const { page } = s;
  await compiled(page, s.base, kRounds);
  const listing = page.getByRole("listbox", { name: "Listing" });
  await listing.getByRole("option", { name: /L: INX R3/ }).click();
  const panel = await openPanel(page, "Breakpoints");
  await panel.getByRole("button", { name: "Breakpoint Condition..." }).click();
  const dialog = page.getByRole("dialog", { name: /^Breakpoint at L \(listing line 3\)/ });
  // OK stays off, with the core's reason, while the condition does not read.
  await dialog.getByRole("textbox", { name: "Condition" }).fill("R3 =");
  assert.equal(await dialog.getByRole("button", { name: "OK" }).isDisabled(), true);
  assert.match(await dialog.locator(".error").textContent(), /^position 5: /);
  await dialog.getByRole("textbox", { name: "Condition" }).fill("R3 = 2");
  await dialog.getByRole("button", { name: "OK" }).click();
  const table = panel.getByRole("table", { name: "Breakpoints and watchpoints" });
  await table.getByRole("row", { name: /L \(listing line 3\) R3 = 2 every pass 0/ }).waitFor();
  await listing.getByRole("option", { name: /^breakpoint, .*L: INX R3/ }).waitFor();
  // The listing marks a breakpoint with a condition as the window does: a diamond.
  const mark = listing.getByRole("option", { name: /L: INX R3/ }).locator(".mark");
  await mark.filter({ hasText: "\u25C6" }).waitFor();

  await button("RUN").click();
  await status(/^breakpoint if R3 = 2 after L INX R3/).waitFor();
  await page.locator("[aria-label='R3 2']").waitFor();
  await table.getByRole("row", { name: /R3 = 2 every pass 1$/ }).waitFor();

  // The same line on its third pass, whatever R3 holds: after a Reset All, R3 = 3.
  await button("Reset All").click();
  await page.locator("#count", { hasText: /^0 instructions$/ }).waitFor();
  await table.getByRole("row", { name: /listing line 3/ }).dblclick();
  await dialog.getByRole("textbox", { name: "Condition" }).fill("");
  await dialog.getByRole("spinbutton", { name: "Stop on pass" }).fill("3");
  await dialog.getByRole("button", { name: "OK" }).click();
  await table.getByRole("row", { name: /stop on pass 3 0$/ }).waitFor();
  await button("RUN").click();
  await status(/^breakpoint, pass 3, after L INX R3/).waitFor();
  await page.locator("[aria-label='R3 3']").waitFor();

  // A watch on R2 becoming 0, with the breakpoint off.
  await table.getByRole("checkbox", { name: /^breakpoint L \(listing line 3\) on$/ }).click();
  await table.getByRole("checkbox", { name: /^breakpoint L \(listing line 3\) off$/ }).waitFor();
  await mark.filter({ hasText: "\u25C7" }).waitFor();
  await panel.getByRole("button", { name: "Add Watch..." }).click();
  const watch = page.getByRole("dialog", { name: "Add Watchpoint" });
  await watch.getByRole("combobox", { name: "Register or port" }).selectOption("R2");
  await watch.getByRole("combobox", { name: "Stop when" }).selectOption({ label: "becomes" });
  await watch.getByRole("textbox", { name: "Value" }).fill("zero");
  assert.equal(await watch.getByRole("button", { name: "OK" }).isDisabled(), true, "no number, no OK");
  await watch.getByRole("textbox", { name: "Value" }).fill("0");
  await watch.getByRole("button", { name: "OK" }).click();
  await table.getByRole("row", { name: /R2 = 0\s+0$/ }).waitFor();
  await button("RUN").click();
  await status(/^watch R2=0 after L\+1 DEX R2/).waitFor();
  await table.getByRole("row", { name: /R2 = 0\s+1$/ }).waitFor();

  // The profile: the statements' counts since the Reset All, in the core's numbers.
  const profile = await openPanel(page, "Profile");
  const byLine = profile.getByRole("table", { name: "Execution profile by line" });
  await byLine.getByRole("row", { name: /^3 .* 3 004 L: INX R3$/ }).waitFor();
  await byLine.getByRole("row", { name: /^1 .* 2 001 LDX R2,3$/ }).waitFor();
  await profile.getByText(/^(\d+) instructions executed since the last Compile or Reset$/).waitFor();
  const said = await profile.getByText(/instructions executed/).textContent();
  assert.equal(said.split(" ")[0], (await page.locator("#count").textContent()).split(" ")[0]);
  await profile.getByRole("table", { name: "Execution profile by operation" }).getByRole("row", { name: /^INX 3 / }).waitFor();
  // The listing's heat: the lines run most the hottest, none where nothing ran.
  await listing.getByRole("option", { name: /L: INX R3/ }).locator(".heat-5").waitFor();
  assert.equal(await listing.getByRole("option", { name: /DB 0FFH/ }).locator(".heat-0").count(), 1);

  // BACK takes the last instruction out of the profile again.
  await button("BACK").click();
  await status(/^One instruction undone$/).waitFor();
  await byLine.getByRole("row", { name: /^2 .* 4 005 DEX R2$/ }).waitFor();
  assert.deepEqual(s.problems, []);
});

test("a reload keeps the breakpoints with settings and the watchpoints: back on their lines at the next Compile", async () => {
  const { page } = s;
  await compiled(page, s.base, kRounds);
  await page.getByRole("listbox", { name: "Listing" }).getByRole("option", { name: /L: INX R3/ }).click();
  const panel = await openPanel(page, "Breakpoints");
  await panel.getByRole("button", { name: "Breakpoint Condition..." }).click();
  await page.getByRole("dialog").getByRole("textbox", { name: "Condition" }).fill("R3 = 2");
  await page.getByRole("dialog").getByRole("button", { name: "OK" }).click();
  await panel.getByRole("button", { name: "Add Watch..." }).click();
  await page.getByRole("dialog").getByRole("combobox", { name: "Register or port" }).selectOption("P2");
  await page.getByRole("dialog").getByRole("combobox", { name: "Stop when" }).selectOption({ label: "is written" });
  await page.getByRole("dialog").getByRole("button", { name: "OK" }).click();
  const table = panel.getByRole("table", { name: "Breakpoints and watchpoints" });
  await table.getByRole("row", { name: /P2 written/ }).waitFor();
  await page.reload();
  await page.locator("body[data-core=ready]").waitFor();
  // The watchpoint at once, the breakpoint on its statement's line once compiled, even
  // with a line added above it.
  await table.getByRole("row", { name: /P2 written/ }).waitFor();
  await page.getByRole("textbox", { name: "Source editor" }).click();
  await page.keyboard.press("Control+Home");
  await page.keyboard.insertText("; counts\n");
  await page.keyboard.press("Control+F9");
  await table.getByRole("row", { name: /L \(listing line 4\) R3 = 2 every pass 0$/ }).waitFor();
  await button("RUN").click();
  await status(/^breakpoint if R3 = 2 after L INX R3/).waitFor();
  assert.deepEqual(s.problems, []);
});

test("Symbols show where a name is defined; Delete Line and Reset", async () => {
  const { page } = s;
  await typed(page, s.base, " ORG\nTOP: INX R2\nTEN EQU 10\n LDX R3,TEN\n DB 0FFH\n");
  // Ctrl+Y deletes the line of the cursor, as in the window.
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("Control+y");
  assert.equal(await page.locator(".cm-content").innerText().then((t) => t.includes("DB 0FFH")), false);
  await page.keyboard.press("Control+z");
  await page.keyboard.press("Control+F9");
  const symbols = await openPanel(page, "Symbols");
  const table = symbols.getByRole("table", { name: "Symbols" });
  await table.getByRole("row", { name: /^TOP 001 label New\.s 2$/ }).waitFor();
  await table.getByRole("row", { name: /^TEN 10 \(0AH\) EQU New\.s 3$/ }).waitFor();
  await symbols.getByRole("searchbox", { name: "Filter symbol names" }).fill("te");
  await table.getByRole("row", { name: /^TOP/ }).waitFor({ state: "detached" });
  await table.getByRole("row", { name: /^TEN/ }).dblclick();
  await status("TEN is defined on listing line 3").waitFor();
  assert.equal(await page.getByRole("option", { name: /TEN EQU 10/ }).getAttribute("aria-selected"), "true");

  // Reset sets R0 to 0 and leaves the other registers; Reset All sets them all.
  await button("RUN").click();
  await status(/^halt/).waitFor();
  await page.locator("[aria-label='R3 10']").waitFor();
  await button("Reset").click();
  await page.locator("[aria-label='R0 0']").waitFor();
  assert.ok(await page.locator("[aria-label='R3 10']").isVisible());
  await button("Reset All").click();
  await page.locator("[aria-label='R3 0']").waitFor();
  assert.deepEqual(s.problems, []);
});

test("rewiring: a device added, wired to another port, taken off; the wiring kept over a reload", async () => {
  const { page } = s;
  await compiled(page, s.base, " ORG\n LDX A,5\n WRX P9\n DB 0FFH\n");
  const devices = page.getByRole("region", { name: "Devices" });
  await devices.getByRole("combobox", { name: "Add device" }).selectOption({ label: "LEDs" });
  // The new LEDs go on the first port no device uses (P6 with the default wiring).
  const added = devices.getByRole("group", { name: "LEDs on P6" });
  await added.waitFor();
  await added.getByRole("combobox", { name: "Port of the LEDs" }).selectOption({ label: "P9" });
  const moved = devices.getByRole("group", { name: "LEDs on P9" });
  await moved.waitFor();
  await button("RUN").click();
  await status(/^halt/).waitFor();
  await moved.getByRole("img", { name: "LED 0 on" }).waitFor();
  await moved.getByRole("img", { name: "LED 2 on" }).waitFor();
  await page.reload();
  await page.locator("body[data-core=ready]").waitFor();
  await moved.waitFor();
  await moved.getByRole("button", { name: "Remove the LEDs" }).click();
  await moved.waitFor({ state: "detached" });
  assert.deepEqual(s.problems, []);
});

test("axe-core finds no violation with every panel open and a dialog shown", async () => {
  const { page } = s;
  await compiled(page, s.base, kRounds);
  await page.getByRole("listbox", { name: "Listing" }).getByRole("option", { name: /L: INX R3/ }).click();
  for (const name of ["Breakpoints", "Profile", "Symbols", "Tests"]) await openPanel(page, name);
  await button("RUN").click();
  await status(/^halt/).waitFor();
  await page.evaluate(axeSource);
  const violations = () => page.evaluate(async () => {
    const r = await globalThis.axe.run(document, { resultTypes: ["violations"] });
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).slice(0, 3).join(", ")}`);
  });
  assert.deepEqual(await violations(), [], "the panels");
  await button("Breakpoint Condition...").click();
  await page.getByRole("dialog").waitFor();
  assert.deepEqual(await violations(), [], "the condition dialog");
  await page.keyboard.press("Escape");
});

test("German: the core's messages, the panels and the search panel from the catalogues", async () => {
  const de = await open(site, { locale: "de-DE" });
  try {
    const { page } = de;
    await page.goto(de.base);
    await page.locator("body[data-core=ready]").waitFor();
    await page.getByRole("textbox", { name: "Quelltexteditor" }).click();
    await page.keyboard.insertText(" ORG\n FOO R1\n");
    // The assembler's error, in the core's German, at its line and on Compile.
    await page.locator(".cm-lintRange-error").first().waitFor();
    await page.keyboard.press("Control+F9");
    await status("Unbekannter Befehl", page).waitFor();
    // CodeMirror's search panel in the window's words.
    await page.keyboard.press("Control+f");
    await page.getByRole("button", { name: "Weitersuchen" }).waitFor();
    await page.getByRole("button", { name: "Alle ersetzen" }).waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("textbox", { name: "Quelltexteditor" }).click();
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Delete");
    await page.keyboard.insertText(kRounds);
    await page.keyboard.press("Control+F9");
    await page.getByRole("listbox", { name: "Listing" }).getByRole("option", { name: /L: INX R3/ }).click();
    const panel = page.getByRole("group", { name: "Haltepunkte", exact: true });
    await panel.locator("summary").click();
    await panel.getByRole("button", { name: "Haltepunktbedingung..." }).click();
    await page.getByRole("textbox", { name: "Bedingung" }).fill("R3 = 2 UND");
    assert.match(await page.getByRole("dialog").locator(".error").textContent(), /^Stelle /);
    await page.getByRole("textbox", { name: "Bedingung" }).fill("R3 = 2");
    await page.getByRole("button", { name: "OK" }).click();
    await page.getByRole("button", { name: "START", exact: true }).click();
    // Why the run stopped, in the core's German.
    await status(/^Haltepunkt wenn R3 = 2 nach L INX R3/, page).waitFor();
    assert.deepEqual(de.problems, []);
  } finally {
    await de.close();
  }
});
