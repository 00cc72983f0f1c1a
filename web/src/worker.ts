// The page's worker: it owns the core (a Bench over the workbench's model for the
// program, another for the diagnostics while the student types) and is the driver of
// the model's work: a run, a Run Back, the profile's count and the test cases go on in
// slices, and the page's messages are taken between two slices, so that STOP and a
// device's input reach a running program. Which command may be used, where a run stops
// and what a message says all come from the core.
import createBrimselCore from "../core/brimsel_core.mjs";
import type { Bench, CompileResult } from "../core/brimsel_core.mjs";
import type { Diagnostic, MachineView, Reply, Request } from "./protocol";

const post = (r: Reply) => (self as unknown as Worker).postMessage(r);
let bench: Bench;
let checker: Bench;
// The text of the last good Compile, so that Run Tests compiles only a changed text.
let compiledText: string | null = null;

// Live values at most this often while work goes on.
const kShowEvery = 50; // ms
// Work before the worker looks at its messages again.
const kTurnTime = 16; // ms
// Instructions of a run between two looks at the clock.
const kSlice = 100_000;
let runTimer: ReturnType<typeof setTimeout> | null = null;
let lastShown = 0;
let profileShown = false;

const Work = { None: 0, Run: 1, RunBack: 2, Profile: 3, Tests: 4 } as const;

function view(): MachineView {
  const work = bench.workUnderWay();
  return {
    registers: bench.registers(),
    ports: bench.ports(),
    pending: bench.pending(),
    currentLine: bench.currentLine(),
    running: work !== Work.None,
    work,
    count: bench.count(),
    devices: bench.devices(),
    commands: bench.commands(),
    breakpoints: bench.breakpoints(),
  };
}

function diagnostics(r: CompileResult): Diagnostic[] {
  const out: Diagnostic[] = [];
  if (r.outcome >= 2) out.push({ line: r.errorLine, severity: "error", message: r.message });
  for (const w of r.warnings) out.push({ line: w.topLine, severity: "warning", message: w.message });
  return out;
}

function showState(extra: Partial<Extract<Reply, { kind: "state" }>> = {}) {
  post({ kind: "state", state: view(), ...extra });
  lastShown = performance.now();
}
function showStopPoints(error?: string) {
  const p = bench.stopPoints();
  post({ kind: "stopPoints", breakpoints: p.breakpoints, watches: p.watches, kept: bench.kept(), error });
}
function showTests() {
  const p = bench.progress();
  post({ kind: "testResults", results: bench.testResults(), running: bench.workUnderWay() === Work.Tests,
         done: p.done, total: p.total });
}
function showProfile() {
  if (!profileShown || bench.workUnderWay() !== Work.None) return;
  const p = bench.profile();
  if (p.ready) return post({ kind: "profile", profile: p });
  // What no run counted is counted first: at once, or as work whose end shows it.
  if (bench.countProfile()) post({ kind: "profile", profile: bench.profile() });
  else begin(true);
}

function cancelTurn() {
  if (runTimer !== null) clearTimeout(runTimer);
  runTimer = null;
}

// The work's end, taken over by the model: the page is told, and what it shows again.
function ended() {
  cancelTurn();
  const end = bench.lastEnd();
  showState({ ended: end });
  if (end.work === Work.Run) showStopPoints();
  if (end.work === Work.Tests) showTests();
  if (end.work === Work.Run || end.work === Work.RunBack || end.work === Work.Profile) showProfile();
}

// One turn of the work: slices for a few milliseconds (a paced run: the instruction due),
// then back to the message queue.
function turn() {
  runTimer = null;
  if (bench.workUnderWay() === Work.None) return;
  const a = bench.advance(kTurnTime, kSlice);
  if (a.ended) return ended();
  if (bench.workUnderWay() === Work.Tests) showTests();
  if (a.wake !== undefined) {
    showState();
    runTimer = setTimeout(turn, a.wake);
    return;
  }
  if (performance.now() - lastShown >= kShowEvery) showState();
  yieldThenTurn();
}

// Back to the message queue and on at once: a chain of setTimeout(0) is held back to
// 4 ms a turn after a few turns, a message to itself is not.
const channel = new MessageChannel();
let turnQueued = false;
channel.port1.onmessage = () => {
  turnQueued = false;
  if (runTimer === null) turn();
};
function yieldThenTurn() {
  if (!turnQueued) {
    turnQueued = true;
    channel.port2.postMessage(0);
  }
}
// STOP, and the end taken over at once (the work stops at its next safe point).
function stopAndEnd() {
  if (bench.workUnderWay() === Work.None) return;
  bench.stop();
  cancelTurn();
  for (let i = 0; i < 1000 && bench.workUnderWay() !== Work.None; ++i)
    if (bench.advance(kTurnTime, kSlice).ended) break;
  ended();
}

function compile(text: string, name: string) {
  stopAndEnd();
  const r = bench.compile(text, name);
  if (r.ok) compiledText = text;
  post({ kind: "compiled", ok: r.ok, outcome: r.outcome, message: r.message, errorLine: r.errorLine,
         failFile: r.failFile, failLine: r.failLine,
         listing: r.ok ? bench.listing() : [], names: r.ok ? bench.lineNames() : [], hex: r.ok ? bench.hex() : "", diagnostics: diagnostics(r) });
  showState();
  if (r.ok) {
    showStopPoints();
    showProfile();
    post({ kind: "symbols", symbols: bench.symbols() });
  }
  return r.ok;
}

function begin(started: boolean) {
  if (!started) return;
  showState();
  cancelTurn();
  turn();
}

function handle(m: Request) {
  switch (m.kind) {
    case "language":
      bench.setLanguage(m.code);
      checker.setLanguage(m.code);
      break;
    case "check": {
      const r = checker.check(m.text, m.name);
      post({ kind: "checked", id: m.id, diagnostics: diagnostics(r) });
      break;
    }
    case "files": {
      bench.clearFiles();
      checker.clearFiles();
      for (const f of m.files) {
        for (const b of [bench, checker]) {
          b.putFile(f.name, f.bytes);
          b.noteFile(f.name);
        }
      }
      break;
    }
    case "compile":
      compile(m.text, m.name);
      break;
    case "mode":
      bench.setMode(m.simulation);
      showState();
      break;
    case "toggle":
      if (bench.toggleBreakpoint(m.line)) {
        showState();
        showStopPoints();
      }
      break;
    case "run":
      bench.setPace(m.perSecond);
      begin(bench.start(m.mode === "run" ? 0 : m.mode === "step" ? 1 : 2, m.line ?? -1));
      break;
    case "speed":
      bench.setPace(m.perSecond);
      // A paced run waiting for its next instruction takes the new speed at once.
      if (runTimer !== null) {
        cancelTurn();
        turn();
      }
      break;
    case "stop":
      stopAndEnd();
      break;
    case "back":
      if (bench.stepBack()) {
        showState({ said: "back" });
        showProfile();
      }
      break;
    case "runBack":
      begin(bench.startRunBack());
      break;
    case "reset":
      if (bench.reset(m.all)) {
        showState();
        showStopPoints();
        showProfile();
      }
      break;
    case "setRegister":
    case "setPort":
      bench.setValue(m.kind === "setRegister" ? 0 : 1, m.index, m.value);
      showState();
      break;
    case "switch":
      bench.setSwitch(m.device, m.bit, m.on);
      showState();
      break;
    case "button":
      bench.setButton(m.device, m.bit, m.held);
      showState();
      break;
    case "key":
      bench.pressKey(m.device, m.key);
      showState();
      break;
    case "wiring": {
      const d = m.device ?? -1;
      if (m.change === "add") bench.addDevice(m.deviceKind ?? 0, m.port ?? 0, m.option ?? 0);
      else if (m.change === "remove") bench.removeDevice(d);
      else if (m.change === "port") bench.setDevicePort(d, m.port ?? 0);
      else if (m.change === "option") bench.setDeviceOption(d, m.option ?? 0);
      else if (m.change === "default") bench.defaultWiring();
      else if (m.change === "set" && m.text !== undefined) bench.setWiring(m.text);
      showState();
      post({ kind: "wiring", text: bench.wiring() });
      break;
    }
    case "memory": {
      const rows = [];
      let a = m.start;
      for (let i = 0; i < m.rows && a < 4096; ++i) {
        const d = bench.disassemble(a);
        const bytes = [];
        for (let k = 0; k < d.length; ++k) bytes.push(bench.memoryAt(a + k));
        rows.push({ address: a, bytes, text: d.text, name: d.name });
        a += d.length;
      }
      post({ kind: "memory", rows });
      break;
    }
    case "setBreakpoint": {
      const error = bench.setLineBreakpoint(m.line, m.condition, m.hitCount, m.enabled);
      showStopPoints(error || undefined);
      showState();
      break;
    }
    case "breakpointEnabled":
      bench.setLineBreakpointEnabled(m.line, m.enabled);
      showStopPoints();
      break;
    case "watch": {
      const error = m.index < 0 ? bench.addWatch(m.text) : bench.replaceWatch(m.index, m.text);
      showStopPoints(error || undefined);
      break;
    }
    case "removeWatch":
      bench.removeWatch(m.index);
      showStopPoints();
      break;
    case "watchEnabled":
      bench.setWatchEnabled(m.index, m.enabled);
      showStopPoints();
      break;
    case "keep":
      bench.keep(m.kept);
      showStopPoints();
      break;
    case "profile":
      profileShown = m.on;
      // The runs count as they go while the profile is shown.
      bench.setProfiling(m.on);
      // Closed, the profile shows nowhere: the listing's heat goes too.
      if (!m.on) post({ kind: "profile", profile: { ready: false } });
      showProfile();
      break;
    case "symbols":
      post({ kind: "symbols", symbols: bench.symbols() });
      break;
    case "tests": {
      const r = bench.setTests(m.text, m.name);
      post({ kind: "tests", errors: r.errors, cases: r.cases });
      showTests();
      break;
    }
    case "runTests":
      // The cases run on the program of the text as it stands: compiled first where the
      // text has changed since.
      if (m.text !== undefined && (m.text !== compiledText || !bench.simulating()) &&
          !compile(m.text, m.name ?? "New.s"))
        break;
      if (bench.runTests()) {
        showTests();
        begin(true);
      }
      break;
    case "openCase": {
      const executed = bench.openCase(m.index);
      const r = bench.testResults()[m.index];
      post({ kind: "caseOpened", index: m.index, executed, reason: r?.verdict === 1 ? r.reason ?? "" : "",
             name: r?.name ?? "" });
      if (executed >= 0) {
        showState();
        showProfile();
      }
      break;
    }
    case "exercise": {
      // The exercise's folder made anew in the module's file system, then read by the core.
      const root = "/exercise-" + Date.now().toString(36) + "/";
      for (const f of m.files) bench.putPath(root + f.path, f.bytes);
      const top = m.files.map((f) => f.path).filter((p) => p === "exercise.toml" || p.endsWith("/exercise.toml"))
        .sort((a, b) => a.length - b.length)[0];
      if (top) post({ kind: "exercise", exercise: bench.readExercise(root + top) });
      break;
    }
  }
}

const queue: Request[] = [];
self.onmessage = (e: MessageEvent<Request>) => {
  if (!bench) queue.push(e.data);
  else handle(e.data);
};

createBrimselCore().then((core) => {
  bench = new core.Bench();
  checker = new core.Bench();
  post({ kind: "ready", mnemonics: core.mnemonics() });
  showState();
  for (const m of queue.splice(0)) handle(m);
});
