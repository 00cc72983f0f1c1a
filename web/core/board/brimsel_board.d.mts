// The types of the page's board module (board/BoardBinding.cpp), which
// web/core/board/CMakeLists.txt builds into brimsel_board.mjs and brimsel_board.wasm.
// Strings cross as UTF-8.

export interface BoardModule {
  // The page's serial lines, called for every line change (0 break, 1 RTS, 2 DTR with
  // 1 for on; 3 the DSR query, answering 1 when on; 4 a pause of argument ms). A call
  // of lines that answer at once returns its answer; otherwise a promise of it.
  lineCall: (kind: number, argument: number) => number | Promise<number>;
  // The first fault of the lines since the last question ("set:reason", "dsr:reason").
  takeFault: () => string;
  // The pause of the link and the upload (PauseFor).
  pause: (ms: number) => Promise<void>;

  ccall(name: string, returnType: "number" | "string" | null, argTypes: ("number" | "string")[],
    args: (number | string)[], options?: { async?: boolean }): any;
  UTF8ToString(pointer: number): string;
  _malloc(size: number): number;
  _free(pointer: number): void;
  HEAPU8: Uint8Array;

  _board_open(answersAtOnce: number): number;
  _board_close(): void;
  _board_is_open(): number;
  _board_action_fault(german: number): number;
  _board_read_number(text: number): number;
  _board_put_file(name: number, bytes: number, size: number): void;
  _board_cancel(): void;
  _board_tick(): number;
  _board_upload_active(): number;
  _board_upload_progress(): number;
  _board_upload_written(): number;
  _board_progress_text(german: number): number;
  _board_upload_message(german: number): number;
  _board_sim_set_break(on: number): void;
  _board_sim_set_rts(on: number): void;
  _board_sim_set_dtr(on: number): void;
  _board_sim_dsr(): number;
  _board_sim_advance(ticks: number): void;
  _board_sim_running(): number;
  _board_sim_flash(address: number): number;
}

export default function createBrimselBoard(options?: Partial<BoardModule> & { wasmBinary?: ArrayBuffer | Uint8Array }): Promise<BoardModule>;
