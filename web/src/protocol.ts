// The messages between the page and its worker, which owns the core.
import type { CaseResult, Commands, Device, ExerciseFiles, KeptStopPoints, LineBreakpoint, Profile, WatchPoint, WorkEnd } from "../core/brimsel_core.mjs";

export type { CaseResult, Commands, ExerciseFiles, KeptStopPoints, LineBreakpoint, Profile, WatchPoint, WorkEnd };

export type Request =
  | { kind: "language"; code: string }
  | { kind: "check"; id: number; text: string; name: string }
  | { kind: "compile"; text: string; name: string }
  | { kind: "files"; files: { name: string; bytes: Uint8Array }[] }
  | { kind: "mode"; simulation: boolean }
  | { kind: "toggle"; line: number }
  | { kind: "run"; mode: "run" | "step" | "runTo"; line?: number; perSecond: number }
  | { kind: "stop" }
  | { kind: "back" }
  | { kind: "runBack" }
  | { kind: "reset"; all: boolean }
  | { kind: "speed"; perSecond: number }
  | { kind: "setRegister"; index: number; value: number }
  | { kind: "setPort"; index: number; value: number }
  | { kind: "switch"; device: number; bit: number; on: boolean }
  | { kind: "button"; device: number; bit: number; held: boolean }
  | { kind: "key"; device: number; key: number }
  | { kind: "wiring"; change: "add" | "remove" | "port" | "option" | "default" | "set";
      device?: number; deviceKind?: number; port?: number; option?: number; text?: string }
  | { kind: "memory"; start: number; rows: number }
  // The Breakpoints panel: a line's settings, a watchpoint as text ("P2 written").
  | { kind: "setBreakpoint"; line: number; condition: string; hitCount: number; enabled: boolean }
  | { kind: "breakpointEnabled"; line: number; enabled: boolean }
  | { kind: "watch"; index: number; text: string } // index -1: a new one
  | { kind: "removeWatch"; index: number }
  | { kind: "watchEnabled"; index: number; enabled: boolean }
  | { kind: "keep"; kept: KeptStopPoints }
  // The Profile and the Symbols.
  | { kind: "profile"; on: boolean }
  | { kind: "symbols" }
  // The Tests panel and exercises.
  | { kind: "tests"; text: string; name: string }
  | { kind: "runTests"; text?: string; name?: string }
  | { kind: "openCase"; index: number }
  | { kind: "exercise"; files: { path: string; bytes: Uint8Array }[] };

export interface Diagnostic {
  line: number; // 0-based line of the main text
  severity: "error" | "warning";
  message: string;
}

export type DeviceView = Device;

export interface MachineView {
  registers: number[];
  ports: number[];
  pending: (number | null)[][];
  currentLine: number;
  running: boolean; // work is under way
  work: number; // 0 none, 1 run, 2 Run Back, 3 profile count, 4 tests
  count: number;
  devices: DeviceView[];
  commands: Commands;
  breakpoints: number[];
}

export interface MemoryRow {
  address: number;
  bytes: number[];
  text: string;
  name: string;
}

export interface SymbolRow {
  name: string;
  value: number;
  label: boolean;
  file: string;
  line: number;
  listingLine: number;
}

export type Reply =
  | { kind: "ready"; mnemonics: string[] }
  | { kind: "checked"; id: number; diagnostics: Diagnostic[] }
  | { kind: "compiled"; ok: boolean; outcome: number; message: string; errorLine: number;
      failFile: string; failLine: number; listing: string[]; names: string[]; hex: string; diagnostics: Diagnostic[] }
  | { kind: "state"; state: MachineView; ended?: WorkEnd; said?: string }
  | { kind: "memory"; rows: MemoryRow[] }
  | { kind: "stopPoints"; breakpoints: LineBreakpoint[]; watches: WatchPoint[]; kept: KeptStopPoints; error?: string }
  | { kind: "profile"; profile: Profile }
  | { kind: "symbols"; symbols: SymbolRow[] }
  | { kind: "tests"; errors: string[]; cases: string[] }
  | { kind: "testResults"; results: CaseResult[]; running: boolean; done: number; total: number }
  | { kind: "caseOpened"; index: number; executed: number; reason: string; name: string }
  | { kind: "exercise"; exercise: ExerciseFiles }
  | { kind: "wiring"; text: string };
