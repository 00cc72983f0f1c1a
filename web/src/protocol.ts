// The messages between the page and its worker, which owns the core.
export type Request =
  | { kind: "check"; id: number; text: string; name: string }
  | { kind: "compile"; text: string; name: string }
  | { kind: "files"; files: { name: string; bytes: Uint8Array }[] }
  | { kind: "toggle"; line: number }
  | { kind: "run"; mode: "run" | "step" | "runTo"; line?: number; perSecond: number }
  | { kind: "stop" }
  | { kind: "back" }
  | { kind: "runBack" }
  | { kind: "speed"; perSecond: number }
  | { kind: "setRegister"; index: number; value: number }
  | { kind: "setPort"; index: number; value: number }
  | { kind: "switch"; device: number; bit: number; on: boolean }
  | { kind: "button"; device: number; bit: number; held: boolean }
  | { kind: "key"; device: number; key: number }
  | { kind: "memory"; start: number; rows: number };

export interface Diagnostic {
  line: number; // 0-based line of the main text
  severity: "error" | "warning";
  message: string;
}

export interface DeviceView {
  kind: number;
  port: number;
  option: number;
  state: number;
  leds: number;
  digits: number[];
  text: string;
}

export interface MachineView {
  registers: number[];
  ports: number[];
  currentLine: number;
  running: boolean;
  count: number;
  devices: DeviceView[];
}

export interface MemoryRow {
  address: number;
  bytes: number[];
  text: string;
  name: string;
}

export type Reply =
  | { kind: "ready"; mnemonics: string[] }
  | { kind: "checked"; id: number; diagnostics: Diagnostic[] }
  | { kind: "compiled"; ok: boolean; message: string; errorLine: number; listing: string[];
      hex: string; diagnostics: Diagnostic[] }
  | { kind: "breakpoints"; lines: number[] }
  | { kind: "state"; state: MachineView; ended?: string; perSecondSeen?: number }
  | { kind: "memory"; rows: MemoryRow[] };
