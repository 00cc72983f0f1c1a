// The types of the page's module (Binding.cpp), which web/core/CMakeLists.txt builds into
// brimsel_core.mjs and brimsel_core.wasm. Strings are single bytes: the characters
// U+0000 to U+00FF of a JavaScript string.

export interface Warning {
  file: string;
  line: number; // 0-based in file
  topLine: number; // 0-based in the main source
  message: string;
}

export interface CompileResult {
  ok: boolean;
  outcome: number; // 0 assembled, 1 no code, 2 assembly error, 3 file error
  message: string;
  errorLine: number; // 0-based top-level line of the error
  failFile: string;
  failLine: number;
  warnings: Warning[];
}

export interface Instruction {
  text: string;
  length: number;
  name: string; // the label at the address, or ""
}

export interface Symbol {
  name: string;
  value: number;
  label: boolean;
  listingLine: number;
}

export interface Device {
  kind: number; // 0 LEDs, 1 switches, 2 buttons, 3 seven-segment, 4 number, 5 keypad
  port: number;
  option: number;
  state: number;
  leds: number;
  digits: number[];
  text: string;
}

export class Bench {
  constructor();
  putFile(name: string, bytes: string | Uint8Array): void;
  noteFile(name: string): void;
  clearFiles(): void;
  compile(text: string, fileName: string): CompileResult;
  // The same assembly without the HEX file, leaving this Bench as it was.
  check(text: string, fileName: string): CompileResult;
  listing(): string[];
  hex(): string;
  codeSize(): number;
  currentLine(): number;
  toggleBreakpoint(line: number): boolean;
  breakpoints(): number[];
  addressOfLine(line: number): number;
  registers(): number[];
  ports(): number[];
  setRegister(index: number, value: number): void;
  setPort(index: number, value: number): void;
  memoryAt(address: number): number;
  disassemble(address: number): Instruction;
  symbols(): Symbol[];
  count(): number;
  // kind: 0 RUN, 1 STEP, 2 Run to Cursor (target: the address)
  start(kind: number, target: number): void;
  running(): boolean;
  // Up to budget instructions; the stop text when the run ended, else "".
  advance(budget: number): string;
  stop(): string;
  executed(): number;
  back(): boolean;
  runBack(): boolean;
  devices(): Device[];
  setSwitch(index: number, bit: number, on: boolean): boolean;
  setButton(index: number, bit: number, held: boolean): boolean;
  pressKey(index: number, key: number): boolean;
  wiring(): string;
  setWiring(text: string): boolean;
  delete(): void;
}

export interface BrimselCore {
  Bench: typeof Bench;
  mnemonics(): string[];
  readNumber(text: string): number | null;
}

export default function createBrimselCore(options?: { wasmBinary?: Uint8Array }): Promise<BrimselCore>;
