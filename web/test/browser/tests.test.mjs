// The Tests panel and exercises, driven as a student drives them and read by role and
// accessible name: an exercise published beside the site opened, its tests run, a failed
// case opened and stepped back; one opened from a .zip on disk, its task's Markdown shown
// as text only; a test file opened, and one beside the source in the opened folder.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { open } from "./chromium.mjs";
import { zip } from "../zipfile.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.BRIMSEL_SITE ?? path.resolve(here, "../../site");

let s;
before(async () => {
  s = await open(site);
});
after(async () => {
  await s?.close();
});

const button = (name) => s.page.getByRole("button", { name, exact: true });
const status = (text) => s.page.locator("footer").getByRole("status").filter({ hasText: text });
const editor = () => s.page.getByRole("textbox", { name: "Source editor" });

async function fresh() {
  s.problems.length = 0;
  s.requests.length = 0;
  await s.page.goto(s.base);
  await s.page.evaluate(() => localStorage.clear());
  await s.page.goto(s.base);
  await s.page.locator("body[data-core=ready]").waitFor();
}
async function replaceText(text) {
  await editor().click();
  // Cleared first: the browser's own editing of a replaced selection copies its styles
  // into the new text, which the page's policy refuses (and the editor redraws anyway).
  await s.page.keyboard.press("Control+a");
  await s.page.keyboard.press("Delete");
  await s.page.keyboard.insertText(text);
}

// Writes 1, then 3, 5, 7, ... to P2: the second write is the first wrong one.
const kByTwo = " ORG\n CLX A\n INX A\n WRX P2\nL: INX A\n INX A\n WRX P2\n LDX I,1\n LDX R9,L-B\nB: BNX R9\n";

test("a published exercise: its task, its starter as the student's copy, its tests run, a failed case opened and stepped back", async () => {
  const { page } = s;
  await fresh();
  const tests = page.getByRole("group", { name: "Tests", exact: true });
  await tests.getByRole("combobox", { name: "Published exercises" }).selectOption({ label: "Count on the LEDs" });
  await status('Exercise "Count on the LEDs": its task and tests are loaded').waitFor();
  const task = page.getByRole("group", { name: "Task", exact: true });
  await task.getByRole("heading", { name: "Count on the LEDs", level: 1 }).waitFor();
  await task.getByRole("listitem").filter({ hasText: "WRX P2 shows A on the LEDs" }).waitFor();
  // The starter is the student's own untitled text, captioned with the exercise's title.
  assert.match(await editor().textContent(), /Count on the LEDs: write 1, 2, 3/);
  await page.locator("header").getByRole("heading", { level: 1, name: "Count on the LEDs - Brimsel" }).waitFor();
  const cases = tests.getByRole("table", { name: "Test cases" });
  await cases.getByRole("row", { name: "first five values" }).waitFor();

  await replaceText(kByTwo);
  await button("Run Tests").click();
  await tests.getByText("1 of 3 passed").waitFor();
  await cases.getByRole("row", { name: /^first five values fail: second write to P2 was \$0003, expected \$0002/ }).waitFor();
  await cases.getByRole("row", { name: /^never halts pass$/ }).waitFor();
  // The failed case opened right after its first wrong write.
  await cases.getByRole("row", { name: /^first five values/ }).dblclick();
  await status(/^Case "first five values" opened after instruction 6: second write to P2 was \$0003/).waitFor();
  await page.locator("[aria-label='P2 3']").waitFor();
  await page.locator("#count", { hasText: /^6 instructions$/ }).waitFor();
  await page.getByRole("img", { name: "LED 1 on" }).waitFor();
  // BACK walks back from there: the wrong write undone, the right one before it shows.
  await button("BACK").click();
  await page.locator("[aria-label='P2 1']").waitFor();
  await page.locator("#count", { hasText: /^5 instructions$/ }).waitFor();
  await page.getByRole("img", { name: "LED 1 off" }).waitFor();
  // Failed only.
  await tests.getByRole("checkbox", { name: "Failed only" }).check();
  await cases.getByRole("row", { name: /^never halts/ }).waitFor({ state: "detached" });
  // A reload keeps the task and the tests.
  await page.reload();
  await page.locator("body[data-core=ready]").waitFor();
  await task.getByRole("heading", { name: "Count on the LEDs" }).waitFor();
  await cases.getByRole("row", { name: "first five values" }).waitFor();
  assert.deepEqual(s.requests.filter((u) => !u.startsWith(s.base)), []);
  assert.deepEqual(s.problems, []);
});

test("an exercise from a .zip on disk; its task's raw HTML and script shown as text, nothing loaded from elsewhere", async () => {
  const { page } = s;
  await fresh();
  const archive = zip({
    "digit/exercise.toml": 'title = "A digit"\ntask = "task.md"\nstarter = "starter.s"\ntests = "tests.toml"\n',
    "digit/task.md": "# A digit\n\nShow the key.\n\n<script>window.pwned = 1</script>\n\n<img src=x onerror=\"window.pwned = 2\">\n\n" +
      "[run me](javascript:window.pwned=3) and ![a picture](http://example.com/x.png)\n",
    "digit/starter.s": " ORG\n RDX P0\n",
    "digit/tests.toml": '[[test]]\nname = "key 5"\nset = { P0 = 5 }\nsteps = 50\nexpect = { P1 = 5 }\n',
  });
  const chooser = page.waitForEvent("filechooser");
  await button("Open Exercise (.zip)").click();
  await (await chooser).setFiles({ name: "digit.zip", mimeType: "application/zip", buffer: archive });
  const task = page.getByRole("group", { name: "Task", exact: true });
  await task.getByRole("heading", { name: "A digit" }).waitFor();
  const shown = await task.locator(".task").evaluate((e) => ({
    text: e.textContent, elements: e.querySelectorAll("script, img, iframe, [onerror], a[href^='javascript']").length }));
  assert.equal(shown.elements, 0);
  assert.match(shown.text, /<script>window\.pwned = 1<\/script>/);
  assert.match(shown.text, /a picture/);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  await task.getByText("Show the key.").waitFor();
  assert.match(await editor().textContent(), /RDX P0/);
  // Its tests: the starter does not pass.
  await button("Run Tests").click();
  const cases = page.getByRole("table", { name: "Test cases" });
  await cases.getByRole("row", { name: /^key 5 fail: P1 is \$0000, expected \$0005/ }).waitFor();
  assert.deepEqual(s.requests.filter((u) => !u.startsWith(s.base)), [], "the picture is not fetched");

  // An exercise's folder, without the directory picker (as in Firefox): the one of the
  // examples, whose starter replaces the text after the question to save it.
  await page.evaluate(() => delete window.showDirectoryPicker);
  const picker = page.waitForEvent("filechooser");
  await button("Open Exercise").click();
  await (await picker).setFiles(path.resolve(here, "../../../examples/exercises/keypad-digit"));
  await page.getByRole("dialog").getByRole("button", { name: "No" }).click();
  await task.getByRole("heading", { name: "A digit from the keypad" }).waitFor();
  await task.getByRole("table").getByRole("row", { name: /^pattern 3F 06 5B/ }).waitFor();
  await cases.getByRole("row", { name: "keys 3 then 7" }).waitFor();
  assert.deepEqual(s.problems, []);
});

test("a test file opened, and one beside the source in the folder opened for INCLUDE", async () => {
  const { page } = s;
  await fresh();
  await replaceText(" ORG\n LDX R3,7\n DB 0FFH\n");
  const chooser = page.waitForEvent("filechooser");
  await button("Open Tests").click();
  await (await chooser).setFiles({ name: "seven.toml", mimeType: "text/plain",
    buffer: Buffer.from('[[test]]\nname = "seven"\nexpect = { R3 = 7 }\n[[test]]\nname = "acht (Größe)"\nexpect = { R3 = 8 }\n', "utf8") });
  const tests = page.getByRole("group", { name: "Tests", exact: true });
  await tests.getByText("seven.toml: 2 cases").waitFor();
  // Run Tests compiles the text as it stands, in the worker.
  await button("Run Tests").click();
  await tests.getByText("1 of 2 passed").waitFor();
  await page.getByRole("listbox", { name: "Listing" }).waitFor();
  await page.getByRole("table", { name: "Test cases" }).getByRole("row", { name: /^acht \(Größe\) fail: R3 is \$0007, expected \$0008/ }).waitFor();
  // A test file with a fault: its error, and nothing to run.
  const bad = page.waitForEvent("filechooser");
  await button("Open Tests").click();
  await (await bad).setFiles({ name: "bad.toml", mimeType: "text/plain", buffer: Buffer.from("[[test]]\nname = 5\n") });
  await tests.getByText(/^bad\.toml:2: Error: /).waitFor();

  // Beside the source: New.s's New.tests.toml, in the folder opened (without the
  // directory picker, as in Firefox).
  await page.reload();
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.locator("body[data-core=ready]").waitFor();
  await page.evaluate(() => delete window.showDirectoryPicker);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "brimsel-folder-"));
  fs.writeFileSync(path.join(folder, "New.tests.toml"), '[[test]]\nname = "beside"\nexpect = { R0 = 0 }\nsteps = 1\n');
  try {
    const picker = page.waitForEvent("filechooser");
    await button("Open Folder for INCLUDE").click();
    await (await picker).setFiles(folder);
    await tests.getByText("New.tests.toml: 1 case").waitFor();
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  assert.deepEqual(s.problems, []);
});

test("Run Tests goes on in the worker while the page stays live; STOP ends it, the cases after it not run", async () => {
  const { page } = s;
  await fresh();
  await replaceText(" ORG\n LDX I,1\nL: INX R2\n LDX R9,L-B\nB: BNX R9\n");
  const long = (name) => `[[test]]\nname = "${name}"\nsteps = 200000000\nhalt = true\n`;
  const chooser = page.waitForEvent("filechooser");
  await button("Open Tests").click();
  await (await chooser).setFiles({ name: "long.toml", mimeType: "text/plain",
    buffer: Buffer.from(["one", "two", "three", "four", "five", "six"].map(long).join("")) });
  const tests = page.getByRole("group", { name: "Tests", exact: true });
  await tests.getByText("long.toml: 6 cases").waitFor();
  await button("Run Tests").click();
  await tests.getByText(/^Running \d of 6 cases\.\.\.$/).waitFor();
  // The page answers meanwhile: the grids' format changes, STOP is there.
  await page.getByRole("combobox", { name: "Register format" }).selectOption("hex");
  await page.locator("[aria-label='R2 $0000']").waitFor();
  await button("STOP").click();
  const cases = page.getByRole("table", { name: "Test cases" });
  // STOP ends the run after the case under way: a case a slice in the worker.
  await cases.getByRole("row", { name: /^six error: not run: stopped before$/ }).waitFor();
  await tests.getByText("0 of 6 passed").waitFor();
  assert.equal(await button("RUN").isEnabled(), true);
  assert.deepEqual(s.problems, []);
});
