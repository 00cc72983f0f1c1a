// The types of the page's module (Binding.cpp), which web/core/CMakeLists.txt builds into
// brimsel_core.mjs and brimsel_core.wasm. Strings that go in, and the program's own
// texts that come out (the listing, names, statements), are single bytes: the
// characters U+0000 to U+00FF of a JavaScript string. The core's messages come out as
// text in the language setLanguage chose.

export interface Warning {
  file: string;
  line: number; // 0-based in file
  topLine: number; // 0-based in the main source
  message: string;
}

export interface CompileResult {
  ok: boolean; // compile: the program loaded; check: it assembles
  outcome: number; // 0 assembled, 1 no code, 2 assembly error, 3 file error
  message: string;
  errorLine: number; // 0-based top-level line of the error
  failFile: string;
  failLine: number;
  warnings: Warning[];
}

// Which commands may be used now (the workbench's CommandStates).
export interface Commands {
  run: boolean; step: boolean; stop: boolean; back: boolean; runToCursor: boolean;
  toggleBreakpoint: boolean; editCondition: boolean; reset: boolean; compile: boolean;
  editMode: boolean; editing: boolean; newFile: boolean; open: boolean; save: boolean;
  saveAs: boolean; find: boolean; replace: boolean; deleteLine: boolean; runTests: boolean;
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
  file: string;
  line: number;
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

export interface LineBreakpoint {
  line: number;
  address: number;
  where: string; // the address in the program's names, or as the listing writes it
  statement: string;
  condition: string; // "" for none
  hitCount: number; // 0 or 1: every pass
  enabled: boolean;
  passes: number;
}

export interface WatchPoint {
  text: string; // "P2 written", "R3 = 5"
  place: string;
  kind: number; // 0 written, 1 changes, 2 becomes, 3 holds
  value: number;
  enabled: boolean;
  hits: number;
}

// What a source file keeps of its stop points between sessions.
export interface KeptStopPoints {
  lines: { line: number; statement: string; condition: string; hitCount: number; enabled: boolean }[];
  watches: { text: string; enabled: boolean }[];
}

export interface Advanced {
  ended: boolean;
  wake?: number; // ms until a paced run's next instruction
}

export interface WorkEnd {
  work: number; // 1 run, 2 Run Back, 3 profile, 4 tests
  text: string; // why a run stopped
  cancelled: boolean;
  undone: number;
  executed: number;
  atStart: boolean;
}

export interface Profile {
  ready: boolean;
  total?: number;
  rows?: { address: number; line: number; count: number; text: string }[];
  operations?: { name: string; count: number }[]; // "" for the halts
}

export interface CaseResult {
  name: string;
  verdict?: number; // 0 pass, 1 fail, 2 error; none before it ran
  reason?: string;
  ran?: boolean;
}

export interface ExerciseFiles {
  errors: string[];
  title?: string;
  task?: string;
  starter?: string;
  tests?: string;
  testsName?: string;
}

export class Bench {
  constructor();
  setLanguage(code: string): void;
  putFile(name: string, bytes: string | Uint8Array): void;
  putPath(path: string, bytes: string | Uint8Array): void;
  noteFile(name: string): void;
  clearFiles(): void;
  compile(text: string, fileName: string): CompileResult;
  check(text: string, fileName: string): CompileResult;
  setMode(simulation: boolean): void;
  simulating(): boolean;
  commands(): Commands;
  workUnderWay(): number;
  listing(): string[];
  hex(): string;
  codeSize(): number;
  currentLine(): number;
  addressOfLine(line: number): number;
  lineNames(): string[];
  toggleBreakpoint(line: number): boolean;
  breakpoints(): number[];
  stopPoints(): { breakpoints: LineBreakpoint[]; watches: WatchPoint[] };
  conditionError(text: string): string;
  setLineBreakpoint(line: number, condition: string, hitCount: number, enabled: boolean): string;
  setLineBreakpointEnabled(line: number, enabled: boolean): boolean;
  addWatch(text: string): string;
  replaceWatch(index: number, text: string): string;
  removeWatch(index: number): boolean;
  setWatchEnabled(index: number, enabled: boolean): boolean;
  kept(): KeptStopPoints;
  keep(kept: KeptStopPoints): void;
  registers(): number[];
  ports(): number[];
  setValue(table: number, index: number, value: number): boolean;
  pending(): (number | null)[][];
  memoryAt(address: number): number;
  disassemble(address: number): Instruction;
  symbols(): Symbol[];
  count(): number;
  reset(all: boolean): boolean;
  // kind: 0 RUN, 1 STEP, 2 Run to Cursor (to the line's first address)
  start(kind: number, line: number): boolean;
  setPace(perSecond: number): void;
  stepBack(): boolean;
  startRunBack(): boolean;
  setProfiling(on: boolean): void;
  countProfile(): boolean;
  stop(): void;
  advance(ms: number, budget: number): Advanced;
  lastEnd(): WorkEnd;
  progress(): { done: number; total: number };
  profile(): Profile;
  devices(): Device[];
  setSwitch(index: number, bit: number, on: boolean): boolean;
  setButton(index: number, bit: number, held: boolean): boolean;
  pressKey(index: number, key: number): boolean;
  addDevice(kind: number, port: number, option: number): boolean;
  removeDevice(index: number): boolean;
  setDevicePort(index: number, port: number): boolean;
  setDeviceOption(index: number, option: number): boolean;
  defaultWiring(): void;
  wiring(): string;
  setWiring(text: string): boolean;
  setTests(text: string, name: string): { errors: string[]; cases: string[] };
  runTests(): boolean;
  testResults(): CaseResult[];
  // The instructions the case's run was opened after; -1 no run, -2 the program changed.
  openCase(index: number): number;
  readExercise(path: string): ExerciseFiles;
  delete(): void;
}

export interface BrimselCore {
  Bench: typeof Bench;
  mnemonics(): string[];
  readNumber(text: string): number | null;
  formatValue(value: number, format: string): string;
  readCell(text: string, format: string): { value: number; number: boolean; cut: boolean };
}

export default function createBrimselCore(options?: { wasmBinary?: Uint8Array }): Promise<BrimselCore>;
