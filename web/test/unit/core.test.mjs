// The page's module: the binding over the workbench's model, driven as the worker drives
// it (work advanced in slices until its end is taken over).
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
// The work under way advanced to its end in slices of slice instructions.
function drive(b, slice = 1e5) {
  for (let i = 0; i < 1e6 && !b.advance(5, slice).ended; ++i);
  return b.lastEnd();
}
function runToEnd(b, slice, kind = 0, line = -1) {
  assert.ok(b.start(kind, line), "the run starts");
  return drive(b, slice).text;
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
    const text = runToEnd(b, slice, 2, line);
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
  // A new Compile starts with no plain breakpoints.
  b.setMode(false);
  assert.ok(b.compile(kLoop, "loop.s").ok);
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
    assert.ok(b.stepBack());
    assert.deepEqual(b.registers(), states[i]);
  }
  assert.equal(b.stepBack(), false, "nothing before the beginning");
  assert.equal(b.commands().back, false, "BACK is off at the beginning, by the core's command states");

  const wrx = lineOf(b, "WRX P2");
  b.toggleBreakpoint(wrx);
  runToEnd(b, 1000);
  runToEnd(b, 1000);
  const atSecond = b.registers();
  b.toggleBreakpoint(wrx);
  runToEnd(b, 1000); // to the halt
  b.toggleBreakpoint(wrx);
  assert.ok(b.startRunBack());
  assert.equal(drive(b).work, 2);
  assert.deepEqual(b.ports()[2], 300, "the last pass of the breakpoint, not the second");
  assert.ok(b.startRunBack());
  drive(b);
  assert.equal(b.ports()[2], 299);
  assert.notDeepEqual(b.registers(), atSecond);
});

test("STOP ends a run between two slices with the window's stop text", () => {
  const b = compiled(" ORG\n LDX I,1\nL: INX R2\n LDX R7,L-B\nB: BNX R7\n");
  assert.ok(b.start(0, -1));
  assert.equal(b.advance(1, 1000).ended, false);
  assert.equal(b.workUnderWay(), 1);
  assert.deepEqual([b.commands().run, b.commands().stop, b.commands().compile], [false, true, false]);
  b.stop();
  assert.match(drive(b).text, /^STOP after /);
  assert.equal(b.workUnderWay(), 0);
  assert.equal(b.commands().run, true);
});

test("a device's input reaches the ports at once, during a run as between runs", () => {
  const b = compiled(" ORG\n LDX I,1\nL: RDX P3\n WRX P2\n LDX R7,L-B\nB: BNX R7\n");
  const devices = b.devices();
  const switches = devices.findIndex((d) => d.kind === 1);
  const leds = devices.findIndex((d) => d.kind === 0);
  assert.equal(devices[switches].port, 3);
  b.start(0, -1);
  b.advance(1, 100);
  assert.ok(b.setSwitch(switches, 4, true));
  // The run publishes its values when the last ones have been read.
  b.ports();
  b.advance(1, 100);
  assert.equal(b.ports()[3], 16);
  b.advance(1, 100);
  assert.equal(b.devices()[leds].leds, 16, "the LEDs show what the program wrote");
  b.stop();
  drive(b);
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

// A loop of three rounds: INX R3 passes three times, R3 counting 1, 2, 3.
const kRounds = " ORG\n LDX R2,3\nL: INX R3\n DEX R2\n CLX A\n ORX R2\n STX I\n LDX R9,L-B\nB: BNX R9\n DB 0FFH\n";

test("a breakpoint's condition and hit count, and a watchpoint, stop the run where the core says", () => {
  const b = compiled(kRounds);
  const inx = lineOf(b, "INX R3");
  assert.equal(b.setLineBreakpoint(inx, "R3 = 2", 0, true), "");
  assert.match(runToEnd(b, 1000), /^breakpoint if R3 = 2 after L INX R3/);
  assert.equal(b.registers()[3], 2);
  // On the second pass of an unconditional breakpoint, counted in the panel's row.
  b.reset(true);
  assert.equal(b.setLineBreakpoint(inx, "", 2, true), "");
  assert.match(runToEnd(b, 1), /pass 2/);
  assert.equal(b.registers()[3], 2);
  assert.equal(b.stopPoints().breakpoints[0].passes, 2);
  // A condition that does not read is refused with its reason, and nothing changes.
  assert.match(b.setLineBreakpoint(inx, "R3 =", 0, true), /^position 5: /);
  assert.equal(b.stopPoints().breakpoints[0].hitCount, 2);
  // A disabled breakpoint stops nothing; the watch ends the run when R2 becomes 0.
  assert.ok(b.setLineBreakpointEnabled(inx, false));
  assert.equal(b.addWatch("R2 becomes 0"), "");
  assert.match(b.addWatch("R9 sometimes"), /^position /);
  assert.match(runToEnd(b, 1000), /^watch R2=0 after L\+1 DEX R2/);
  assert.deepEqual(b.stopPoints().watches.map((w) => [w.text, w.hits]), [["R2 = 0", 1]]);
});

test("the profile counts each statement since the last Compile or Reset", () => {
  const b = compiled(kRounds);
  runToEnd(b, 1000);
  assert.ok(b.countProfile(), "counted at once for a short history");
  const p = b.profile();
  assert.ok(p.ready);
  const count = (word) => p.rows.find((r) => r.text.includes(word)).count;
  assert.deepEqual([count("INX R3"), count("DEX R2"), count("LDX R2")], [3, 3, 1]);
  assert.equal(p.total, b.count());
  assert.equal(p.operations.find((o) => o.name === "INX").count, 3);
  assert.equal(p.operations.find((o) => o.name === "").count, 1, "the halt");
  b.reset(false);
  b.countProfile();
  assert.equal(b.profile().total, 0);
});

test("the core's messages in German for a German page", () => {
  const b = new core.Bench();
  b.setLanguage("de");
  assert.equal(b.check(" ORG\n FOO R1\n", "x.s").message, "Unbekannter Befehl");
  assert.ok(b.compile(kRounds, "r.s").ok);
  const inx = lineOf(b, "INX R3");
  b.setLineBreakpoint(inx, "R3 = 2", 0, true);
  assert.equal(runToEnd(b, 1000), "Haltepunkt wenn R3 = 2 nach L INX R3");
  // The catalogue's German (UTF-8) and a source's own bytes (Latin-1) in one text.
  assert.deepEqual(b.check(' ORG\n LDX R2,70000\n INCLUDE "Gr\xfc\xdfe.s"\n', "x.s").warnings.map((w) => w.message),
    ["LDX-Wert 70000 wird auf 16 Bit gekürzt (gespeichert als 4464)", 'INCLUDE-Datei "Grüße.s" nicht gefunden: nichts eingefügt']);
});

test("test cases run as work, each with its verdict and reason; a failed case opens after its first wrong write", () => {
  const b = compiled(" ORG\n LDX I,1\n CLX A\nL: INX A\n INX A\n WRX P2\n LDX R9,L-B\nB: BNX R9\n");
  const file = [
    "[[test]]", 'name = "evens"', "steps = 100", "writes = { P2 = [2, 4, 6] }",
    "[[test]]", 'name = "odds"', "steps = 100", "writes = { P2 = [2, 3, 5] }", ""].join("\n");
  assert.deepEqual(b.setTests(file, "c.tests.toml"), { errors: [], cases: ["evens", "odds"] });
  assert.ok(b.runTests());
  assert.equal(b.workUnderWay(), 4);
  assert.equal(b.commands().run, false, "nothing else runs meanwhile");
  assert.equal(drive(b).work, 4);
  const [evens, odds] = b.testResults();
  assert.equal(evens.verdict, 0);
  assert.equal(odds.verdict, 1);
  assert.match(odds.reason, /P2/);
  // The second write (4, not 3) was wrong: the case opens right after it, and BACK
  // walks back from there.
  const at = b.openCase(1);
  assert.ok(at > 0);
  assert.equal(b.ports()[2], 4);
  assert.equal(b.count(), at);
  assert.ok(b.stepBack());
  assert.equal(b.ports()[2], 2, "before the wrong write, the right one");
  // A test file with a fault gives its errors and no cases.
  const bad = b.setTests("[[test]]\nname = 5\n", "bad.toml");
  assert.equal(bad.cases.length, 0);
  assert.match(bad.errors[0], /^bad\.toml:2: Error: /);
  // After another Compile the case's run belongs to another program.
  b.setTests(file, "c.tests.toml");
  assert.ok(b.runTests());
  drive(b);
  b.setMode(false);
  assert.ok(b.compile(" ORG\n INX R2\n", "c.s").ok);
  assert.equal(b.openCase(1), -2);
});

test("an exercise read by the core from its folder, and one whose names leave it refused", () => {
  const b = new core.Bench();
  const folder = path.join(examples, "exercises", "led-counter");
  for (const name of fs.readdirSync(folder)) b.putPath("/ex/" + name, fs.readFileSync(path.join(folder, name)));
  const e = b.readExercise("/ex/exercise.toml");
  assert.deepEqual(e.errors, []);
  assert.equal(e.title, "Count on the LEDs");
  assert.match(e.task, /^# Count on the LEDs/);
  assert.equal(e.starter, fs.readFileSync(path.join(folder, "starter.s"), "latin1"));
  assert.equal(e.testsName, "tests.toml");
  b.putPath("/bad/exercise.toml", 'title = "x"\ntask = "../ex/task.md"\nstarter = "s.s"\ntests = "t.toml"\n');
  assert.ok(b.readExercise("/bad/exercise.toml").errors.length > 0);
});

test("the device panel's wiring: a device added, moved to another port, taken off, the default again", () => {
  const b = new core.Bench();
  const before = b.devices().length;
  assert.ok(b.addDevice(0, 9, 0));
  assert.equal(b.devices().length, before + 1);
  assert.ok(b.setDevicePort(before, 10));
  assert.equal(b.devices()[before].port, 10);
  assert.ok(b.compile(" ORG\n LDX A,5\n WRX PA\n DB 0FFH\n", "w.s").ok);
  runToEnd(b, 100);
  assert.equal(b.devices()[before].leds, 5, "the LEDs on PA show what the program wrote");
  const wiring = b.wiring();
  assert.ok(b.removeDevice(before));
  assert.equal(b.devices().length, before);
  assert.ok(b.setWiring(wiring));
  assert.equal(b.devices().length, before + 1);
  b.defaultWiring();
  assert.equal(b.devices().length, before);
});
