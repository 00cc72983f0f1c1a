// The page's module: the binding over the core, as the worker drives it.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { examples, loadCore } from "./load.mjs";

const core = await loadCore();

// Counts R3 up while R2 counts down from 300, writes R3 to P2 every round, then halts.
const kLoop = [
  " ORG",
  " LDX R2,300",
  " LDX R9,LOOP-BACK",
  "LOOP: INX R3",
  " CLX A",
  " ORX R3",
  " WRX P2",
  " DEX R2",
  " CLX A",
  " ORX R2",
  " STX I",
  "BACK: BNX R9",
  " DB 0FFH",
].join("\n");

function compiled(text = kLoop) {
  const b = new core.Bench();
  const r = b.compile(text, "loop.s");
  assert.ok(r.ok, r.message);
  return b;
}
function runToEnd(b, slice, kind = 0, target = -1) {
  b.start(kind, target);
  let text = "";
  for (let i = 0; i < 1e6 && !(text = b.advance(slice)); ++i);
  return text;
}
const lineOf = (b, word) => b.listing().findIndex((l) => l.includes(word));

test("a run in slices of any size ends where one whole run ends", () => {
  const whole = compiled();
  const wholeText = runToEnd(whole, 1e9);
  assert.match(wholeText, /^halt at /);
  for (const slice of [1, 2, 7, 100, 4096]) {
    const b = compiled();
    assert.equal(runToEnd(b, slice), wholeText, `slices of ${slice}`);
    assert.deepEqual(b.registers(), whole.registers(), `slices of ${slice}`);
    assert.deepEqual(b.ports(), whole.ports(), `slices of ${slice}`);
    assert.equal(b.count(), whole.count(), `slices of ${slice}`);
  }
});

// A slice that ended just before the target went on past it: the run's first
// instruction may stand on the target, a later slice's first may not.
test("Run to Cursor stops at its line however the slices fall", () => {
  for (const slice of [1, 3, 1e9]) {
    const b = compiled();
    const line = lineOf(b, "BACK:");
    const text = runToEnd(b, slice, 2, b.addressOfLine(line));
    assert.equal(text, "reached BACK BNX R9", `slices of ${slice}`);
    assert.equal(b.currentLine(), line);
  }
});

test("breakpoints: on lines with code only, a run stops after the marked statement", () => {
  const b = compiled();
  assert.equal(b.toggleBreakpoint(0), true, "ORG places a byte");
  assert.equal(b.toggleBreakpoint(0), true);
  const wrx = lineOf(b, "WRX P2");
  assert.ok(b.toggleBreakpoint(wrx));
  assert.deepEqual(b.breakpoints(), [wrx]);
  assert.match(runToEnd(b, 5), /^breakpoint after .*WRX P2/);
  assert.equal(b.ports()[2], 1);
  assert.match(runToEnd(b, 5), /^breakpoint/);
  assert.equal(b.ports()[2], 2);
  // A new Compile starts with no breakpoints.
  b.compile(kLoop, "loop.s");
  assert.deepEqual(b.breakpoints(), []);
});

test("BACK undoes one instruction at a time; Run Back returns to the last breakpoint stop", () => {
  const b = compiled();
  const states = [b.registers()];
  for (let i = 0; i < 5; ++i) {
    runToEnd(b, 1, 1);
    states.push(b.registers());
  }
  for (let i = 4; i >= 0; --i) {
    assert.ok(b.back());
    assert.deepEqual(b.registers(), states[i]);
  }
  assert.equal(b.back(), false, "nothing before the beginning");

  const wrx = lineOf(b, "WRX P2");
  b.toggleBreakpoint(wrx);
  runToEnd(b, 1000);
  runToEnd(b, 1000);
  const atSecond = b.registers();
  b.toggleBreakpoint(wrx);
  runToEnd(b, 1000); // to the halt
  b.toggleBreakpoint(wrx);
  assert.ok(b.runBack());
  assert.deepEqual(b.ports()[2], 300, "the last pass of the breakpoint, not the second");
  assert.ok(b.runBack());
  assert.equal(b.ports()[2], 299);
  assert.notDeepEqual(b.registers(), atSecond);
});

test("STOP ends a run between two slices with the window's stop text", () => {
  const b = compiled(" ORG\n LDX I,1\nL: INX R2\n LDX R7,L-B\nB: BNX R7\n");
  b.start(0, -1);
  assert.equal(b.advance(1000), "");
  assert.ok(b.running());
  assert.match(b.stop(), /^STOP after /);
  assert.equal(b.running(), false);
});

test("a device's input reaches the ports at once, during a run as between runs", () => {
  const b = compiled(" ORG\n LDX I,1\nL: RDX P3\n WRX P2\n LDX R7,L-B\nB: BNX R7\n");
  const devices = b.devices();
  const switches = devices.findIndex((d) => d.kind === 1);
  const leds = devices.findIndex((d) => d.kind === 0);
  assert.equal(devices[switches].port, 3);
  b.start(0, -1);
  b.advance(100);
  assert.ok(b.setSwitch(switches, 4, true));
  assert.equal(b.ports()[3], 16);
  b.advance(100);
  assert.equal(b.devices()[leds].leds, 16, "the LEDs show what the program wrote");
  b.stop();
  assert.equal(b.setSwitch(switches, 16, true), false, "no switch 16");
});

test("errors and warnings at their lines; a check changes nothing", () => {
  const b = compiled();
  const before = b.listing();
  const bad = b.check(" ORG\n INX R2\n FOO R1\n", "x.s");
  assert.equal(bad.ok, false);
  assert.equal(bad.errorLine, 2);
  assert.ok(bad.message.length > 0);
  const warned = b.check(" ORG\nL: INX R2\n LDX R2,L\n CLX L\n", "x.s");
  assert.ok(warned.ok);
  assert.ok(warned.warnings.some((w) => w.topLine === 3), JSON.stringify(warned.warnings));
  assert.deepEqual(b.listing(), before);
});

test("INCLUDE reads the files of the opened folder; the listing and HEX match the examples'", () => {
  const b = new core.Bench();
  for (const name of fs.readdirSync(examples).filter((n) => n.endsWith(".s")))
    b.putFile(name, fs.readFileSync(path.join(examples, name)));
  const main = fs.readFileSync(path.join(examples, "include_main.s"), "latin1");
  const r = b.compile(main, "include_main.s");
  assert.ok(r.ok, r.message);
  assert.ok(b.listing().some((l) => /EQU/.test(l)), "the included definitions are listed");
  const table = b.compile(fs.readFileSync(path.join(examples, "table.s"), "latin1"), "table.s");
  assert.ok(table.ok);
  assert.equal(b.hex(), fs.readFileSync(path.join(examples, "table.HEX"), "latin1"));
});

test("the assembler's own tables name the mnemonics for the highlighting", () => {
  const words = core.mnemonics();
  for (const w of ["LDX", "MLT", "BNX", "DB", "EQU", "ORG", "INCLUDE"]) assert.ok(words.includes(w), w);
});
