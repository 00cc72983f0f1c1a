// The workbench's link and upload in the board module, over the page's serial lines.
// One operation at a time: an action or an upload runs whole before the next begins
// (the module keeps the stack of one awaiting operation aside, not two).
import type { BoardModule } from "../../core/board/brimsel_board.d.mts";
import { EmulatedBoardLines, pause, type SerialLines } from "./lines";

export enum Action { Send = 0, WritePort = 1, ReadPort = 2, ReadA = 3, ReadPC = 4, WriteFlash = 5, ReadFlash = 6, EnableWrite = 7 }
export const Command = { StopCPU: 0x78, StartCPU: 0x88, StepCPU: 0x98, ResetPC: 0xa8, ResetAll: 0xb8, EraseFlash: 0xe8 } as const;

// What a line call does once its port is gone: nothing; DSR reads off.
const detached: SerialLines = {
  answersAtOnce: true,
  setBreak() {}, setRts() {}, setDtr() {},
  dsrOn: () => false,
  takeFault: () => "",
  close: async () => {},
};

export class BoardLink {
  private lines: SerialLines = detached;
  private queue: Promise<unknown> = Promise.resolve();
  readonly board: EmulatedBoardLines;
  // Line changes and DSR samples made so far, for the benchmark.
  calls = 0;

  private constructor(readonly m: BoardModule, readonly german: boolean) {
    this.board = new EmulatedBoardLines(m);
    m.lineCall = (kind, argument) => {
      const lines = this.lines;
      if (kind === 4) return pause(argument).then(() => 0);
      ++this.calls;
      const on = argument !== 0;
      const r = kind === 0 ? lines.setBreak(on) : kind === 1 ? lines.setRts(on) : kind === 2 ? lines.setDtr(on) : lines.dsrOn();
      if (r instanceof Promise) return r.then((v) => (v === true ? 1 : 0));
      return r === true ? 1 : 0;
    };
    m.takeFault = () => this.lines.takeFault();
    m.pause = pause;
  }

  // The module from the site's core/ folder; url and wasmBinary for node.
  static async load(german: boolean, url = new URL("../core/brimsel_board.mjs", import.meta.url).href, wasmBinary?: Uint8Array): Promise<BoardLink> {
    const { default: create } = (await import(/* @vite-ignore */ url)) as typeof import("../../core/board/brimsel_board.d.mts");
    const link = new BoardLink(await create(wasmBinary ? { wasmBinary } : {}), german);
    link.board.startClock();
    return link;
  }

  private exclusive<T>(work: () => Promise<T>): Promise<T> {
    const run = this.queue.then(work, work);
    this.queue = run.catch(() => undefined);
    return run;
  }

  private text(pointer: number): string {
    return this.m.UTF8ToString(pointer);
  }

  get open(): boolean {
    return this.m._board_is_open() !== 0;
  }

  // Opens the link on lines, once the operation in progress has ended.
  openOn(lines: SerialLines): Promise<boolean> {
    return this.exclusive(async () => {
      this.lines = lines;
      return this.m._board_open(lines.answersAtOnce ? 1 : 0) !== 0;
    });
  }

  // From now on the lines' calls have no effect: an operation in progress goes on
  // without them and ends; then the link is closed and the port let go.
  close(): Promise<void> {
    const lines = this.lines;
    this.lines = detached;
    this.m._board_cancel();
    return this.exclusive(async () => {
      this.m._board_close();
      if (lines !== detached) await lines.close();
    });
  }

  // One board action, whole: the answer of a read (null when no port is open), and the
  // fault of a line call, if one failed.
  action(action: Action, a = 0, b = 0): Promise<{ value: number | null; fault: string }> {
    return this.exclusive(async () => {
      const v: number = await this.m.ccall("board_action", "number", ["number", "number", "number"], [action, a, b], { async: true });
      return { value: v < 0 ? null : v, fault: this.text(this.m._board_action_fault(this.german ? 1 : 0)) };
    });
  }

  // Bytes (a string as UTF-8 with its terminating 0) in the module's memory for f. Not
  // ccall, which would take a plain call made while an operation awaits its lines for
  // the end of that operation.
  private withBytes<T>(bytes: Uint8Array, f: (pointer: number) => T): T {
    const p = this.m._malloc(bytes.length + 1);
    this.m.HEAPU8.set(bytes, p);
    this.m.HEAPU8[p + bytes.length] = 0;
    try {
      return f(p);
    } finally {
      this.m._free(p);
    }
  }
  private withString<T>(text: string, f: (pointer: number) => T): T {
    return this.withBytes(new TextEncoder().encode(text), f);
  }

  readNumber(text: string): number {
    return this.withString(text, (p) => this.m._board_read_number(p));
  }

  // A file the upload can read, by its name.
  putFile(name: string, bytes: Uint8Array) {
    this.withString(name, (n) => this.withBytes(bytes, (b) => this.m._board_put_file(n, b, bytes.length)));
  }

  // The upload of the named file, with its outcome in one line at the end.
  upload(name: string, verify: boolean): Promise<{ outcome: number; message: string }> {
    return this.exclusive(async () => {
      const outcome: number = await this.m.ccall("board_upload", "number", ["string", "number"], [name, verify ? 1 : 0], { async: true });
      return { outcome, message: this.text(this.m._board_upload_message(this.german ? 1 : 0)) };
    });
  }
  cancel() { this.m._board_cancel(); }
  // The tick's duty: the figure to show, or null.
  tick(): number | null {
    const v = this.m._board_tick();
    return v < 0 ? null : v;
  }
  get uploadActive() { return this.m._board_upload_active() !== 0; }
  get uploadProgress() { return this.m._board_upload_progress(); }
  progressText(): string {
    return this.text(this.m._board_progress_text(this.german ? 1 : 0));
  }
}
