// The page's worker: it owns the core (a Bench for the program, another for the
// diagnostics while the student types) and advances a run in slices, taking the page's
// messages between two slices, so that STOP and a device's input reach a running program.
import createBrimselCore from "../core/brimsel_core.mjs";
import type { Bench, CompileResult } from "../core/brimsel_core.mjs";
import type { Diagnostic, MachineView, Reply, Request } from "./protocol";

const post = (r: Reply) => (self as unknown as Worker).postMessage(r);
let bench: Bench;
let checker: Bench;
let fileNames: string[] = [];

// Live values at most this often while a run goes on.
const kShowEvery = 50; // ms
// Work before the worker looks at its messages again.
const kSliceTime = 20; // ms
let perSecond = 0; // 0: full speed
let runTimer: ReturnType<typeof setTimeout> | null = null;
let lastShown = 0;
let sliceSize = 100_000;

function view(): MachineView {
  return {
    registers: bench.registers(),
    ports: bench.ports(),
    currentLine: bench.currentLine(),
    running: bench.running(),
    count: bench.count(),
    devices: bench.devices(),
  };
}

function diagnostics(r: CompileResult): Diagnostic[] {
  const out: Diagnostic[] = [];
  if (!r.ok) out.push({ line: r.errorLine, severity: "error", message: r.message });
  for (const w of r.warnings) out.push({ line: w.topLine, severity: "warning", message: w.message });
  return out;
}

function showState(ended?: string) {
  post({ kind: "state", state: view(), ended });
  lastShown = performance.now();
}

function end(text: string) {
  if (runTimer !== null) clearTimeout(runTimer);
  runTimer = null;
  showState(text);
}

// One turn of a run: slices for a few milliseconds (or, paced, the instructions due),
// then back to the message queue.
function turn() {
  runTimer = null;
  if (!bench.running()) return;
  if (perSecond > 0) {
    const text = bench.advance(1);
    if (text) return end(text);
    showState();
    runTimer = setTimeout(turn, 1000 / perSecond);
    return;
  }
  const until = performance.now() + kSliceTime;
  do {
    const t0 = performance.now();
    const text = bench.advance(sliceSize);
    if (text) return end(text);
    // Slices of about a millisecond, whatever the machine's speed.
    const took = performance.now() - t0;
    if (took > 0) sliceSize = Math.max(10_000, Math.min(5_000_000, Math.round(sliceSize / took)));
  } while (performance.now() < until);
  if (performance.now() - lastShown >= kShowEvery) showState();
  yieldThenTurn();
}

// Back to the message queue and on at once: a chain of setTimeout(0) is held back to
// 4 ms a turn after a few turns, a message to itself is not.
const channel = new MessageChannel();
let turnQueued = false;
channel.port1.onmessage = () => {
  turnQueued = false;
  if (runTimer === null && bench.running() && perSecond === 0) turn();
};
function yieldThenTurn() {
  if (!turnQueued) {
    turnQueued = true;
    channel.port2.postMessage(0);
  }
}

function handle(m: Request) {
  switch (m.kind) {
    case "check": {
      const r = checker.check(m.text, m.name);
      post({ kind: "checked", id: m.id, diagnostics: diagnostics(r) });
      break;
    }
    case "files": {
      bench.clearFiles();
      checker.clearFiles();
      fileNames = [];
      for (const f of m.files) {
        for (const b of [bench, checker]) {
          b.putFile(f.name, f.bytes);
          b.noteFile(f.name);
        }
        fileNames.push(f.name);
      }
      break;
    }
    case "compile": {
      if (runTimer !== null) clearTimeout(runTimer);
      runTimer = null;
      const r = bench.compile(m.text, m.name);
      post({ kind: "compiled", ok: r.ok, message: r.message, errorLine: r.errorLine,
             listing: r.ok ? bench.listing() : [], hex: r.ok ? bench.hex() : "",
             diagnostics: diagnostics(r) });
      post({ kind: "breakpoints", lines: bench.breakpoints() });
      showState();
      break;
    }
    case "toggle":
      bench.toggleBreakpoint(m.line);
      post({ kind: "breakpoints", lines: bench.breakpoints() });
      break;
    case "run": {
      if (bench.running()) break;
      perSecond = m.perSecond;
      const target = m.mode === "runTo" ? bench.addressOfLine(m.line ?? -1) : -1;
      if (m.mode === "runTo" && target < 0) break;
      bench.start(m.mode === "run" ? 0 : m.mode === "step" ? 1 : 2, target);
      showState();
      turn();
      break;
    }
    case "speed":
      perSecond = m.perSecond;
      break;
    case "stop":
      if (bench.running()) end(bench.stop());
      break;
    case "back":
      if (bench.back()) showState();
      break;
    case "runBack":
      if (bench.runBack()) showState();
      break;
    case "setRegister":
      bench.setRegister(m.index, m.value);
      if (!bench.running()) showState();
      break;
    case "setPort":
      bench.setPort(m.index, m.value);
      if (!bench.running()) showState();
      break;
    case "switch":
      bench.setSwitch(m.device, m.bit, m.on);
      if (!bench.running()) showState();
      break;
    case "button":
      bench.setButton(m.device, m.bit, m.held);
      if (!bench.running()) showState();
      break;
    case "key":
      bench.pressKey(m.device, m.key);
      if (!bench.running()) showState();
      break;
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
