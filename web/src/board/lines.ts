// The serial lines the link drives: the break state of TXD, RTS and DTR from the PC, DSR
// from the board, one call per change. Two kinds in the page: the emulated board (the
// workbench's own, in the board module, answering at once) and a Web Serial port
// (every change one setSignals call of its own, every DSR sample one getSignals call,
// each answered later).
import type { BoardModule } from "../../core/board/brimsel_board.d.mts";

export interface SerialLines {
  // Whether every call returns its answer at once rather than a promise.
  readonly answersAtOnce: boolean;
  setBreak(on: boolean): void | Promise<void>;
  setRts(on: boolean): void | Promise<void>;
  setDtr(on: boolean): void | Promise<void>;
  dsrOn(): boolean | Promise<boolean>;
  // The first fault of a call since the last question, forgetting it: "set:reason" or
  // "dsr:reason"; empty when every call worked.
  takeFault(): string;
  close(): Promise<void>;
}

// A pause of at least ms that gives the page its turns meanwhile. Timers nested in
// timers wait at least 4 ms in a browser, so the last few milliseconds pass in message
// tasks, which are not held back.
export function pause(ms: number): Promise<void> {
  const end = performance.now() + ms;
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    const check = () => {
      const left = end - performance.now();
      if (left <= 0) {
        channel.port1.close();
        resolve();
      } else if (left > 8) {
        setTimeout(check, left - 6);
      } else {
        channel.port2.postMessage(0);
      }
    };
    channel.port1.onmessage = check;
    check();
  });
}

// The emulated board of a board module: its lines, and its clock, which runs a started
// CPU a thousand instructions a millisecond as the page's time goes by.
export class EmulatedBoardLines implements SerialLines {
  readonly answersAtOnce = true;
  private clock: ReturnType<typeof setInterval> | null = null;
  private last = 0;
  constructor(private readonly m: BoardModule) {}
  setBreak(on: boolean) { this.m._board_sim_set_break(on ? 1 : 0); }
  setRts(on: boolean) { this.m._board_sim_set_rts(on ? 1 : 0); }
  setDtr(on: boolean) { this.m._board_sim_set_dtr(on ? 1 : 0); }
  dsrOn() { return this.m._board_sim_dsr() !== 0; }
  takeFault() { return ""; }
  async close() {}

  // The board keeps its time whether a port is open or not, as a powered board does;
  // a page in the background catches up at most 50 ms at a time.
  startClock() {
    if (this.clock) return;
    this.last = performance.now();
    this.clock = setInterval(() => {
      const now = performance.now();
      const ticks = Math.min(50, Math.floor(now - this.last));
      if (ticks <= 0) return;
      this.last += ticks;
      if (now - this.last > 50) this.last = now;
      this.m._board_sim_advance(ticks);
    }, 10);
  }
  stopClock() {
    if (this.clock) clearInterval(this.clock);
    this.clock = null;
  }
}

// Minimal Web Serial types: what the lines use of a port.
export interface WebSerialPort {
  open(options: { baudRate: number }): Promise<void>;
  close(): Promise<void>;
  setSignals(signals: { dataTerminalReady?: boolean; requestToSend?: boolean; break?: boolean }): Promise<void>;
  getSignals(): Promise<{ dataSetReady: boolean }>;
  getInfo?(): { usbVendorId?: number; usbProductId?: number };
}
export interface WebSerial {
  requestPort(options?: object): Promise<WebSerialPort>;
}
export const webSerial = (): WebSerial | null =>
  "serial" in navigator ? ((navigator as unknown as { serial: WebSerial }).serial ?? null) : null;

// A Web Serial port's lines. Each change is a setSignals call with that one line in it,
// in the order the link makes them: one call that names several lines sets DTR, then
// RTS, then break, which is not the order a frame needs. A call that fails leaves the
// line as it was and keeps its reason; a DSR query that fails reads as DSR off.
export class WebSerialLines implements SerialLines {
  readonly answersAtOnce = false;
  private fault = "";
  constructor(private readonly port: WebSerialPort) {}

  private async set(signals: { dataTerminalReady?: boolean; requestToSend?: boolean; break?: boolean }) {
    try {
      await this.port.setSignals(signals);
    } catch (e) {
      if (!this.fault) this.fault = "set:" + reason(e);
    }
  }
  setBreak(on: boolean) { return this.set({ break: on }); }
  setRts(on: boolean) { return this.set({ requestToSend: on }); }
  setDtr(on: boolean) { return this.set({ dataTerminalReady: on }); }
  async dsrOn() {
    try {
      return (await this.port.getSignals()).dataSetReady;
    } catch (e) {
      if (!this.fault) this.fault = "dsr:" + reason(e);
      return false;
    }
  }
  takeFault() {
    const f = this.fault;
    this.fault = "";
    return f;
  }
  async close() {
    try {
      await this.port.close();
    } catch {}
  }
}

function reason(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}
