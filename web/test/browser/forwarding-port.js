// A port that forwards to the emulated board: installed as navigator.serial in a test
// page before the page's own scripts run (an init script), so that the page's Web
// Serial lines drive the workbench's emulated board, from a board module of the
// port's own. Every setSignals and getSignals call is forwarded as it comes and
// recorded (window.forwardingPort.calls); the board's clock runs as the page's time
// goes by. forwardingPort.flipDsrSample(n) makes the n-th DSR sample (1-based, from
// now on) read the other way, as a noisy line would; forwardingPort.refuse makes
// requestPort fail as it does when the student chooses no port.
(() => {
  const state = {
    board: null,
    calls: [],
    samples: 0,
    flipAt: 0,
    opened: false,
    requested: 0,
    refuse: false,
    flipDsrSample(n) {
      state.flipAt = state.samples + n;
    },
  };
  const loaded = import("/core/brimsel_board.mjs")
    .then((m) => m.default())
    .then((board) => {
      state.board = board;
      let last = performance.now();
      setInterval(() => {
        const now = performance.now();
        const ticks = Math.min(50, Math.floor(now - last));
        if (ticks > 0) {
          last += ticks;
          board._board_sim_advance(ticks);
        }
      }, 10);
      return board;
    });
  const closed = () => new DOMException("The port is closed.", "InvalidStateError");
  const port = {
    async open(options) {
      if (!options || !options.baudRate) throw new TypeError("baudRate is required");
      await loaded;
      state.opened = true;
    },
    async close() {
      state.opened = false;
    },
    async setSignals(signals) {
      if (!state.opened) throw closed();
      state.calls.push(signals);
      const b = state.board;
      // As a real port does, a call that names several lines sets DTR, then RTS, then break.
      if ("dataTerminalReady" in signals) b._board_sim_set_dtr(signals.dataTerminalReady ? 1 : 0);
      if ("requestToSend" in signals) b._board_sim_set_rts(signals.requestToSend ? 1 : 0);
      if ("break" in signals) b._board_sim_set_break(signals.break ? 1 : 0);
    },
    async getSignals() {
      if (!state.opened) throw closed();
      state.calls.push("dsr");
      let dsr = state.board._board_sim_dsr() !== 0;
      if (++state.samples === state.flipAt) dsr = !dsr;
      return { dataSetReady: dsr, dataCarrierDetect: false, clearToSend: false, ringIndicator: false };
    },
    getInfo() {
      return {};
    },
  };
  const serial = {
    async requestPort() {
      if (state.refuse) throw new DOMException("No port selected by the user.", "NotFoundError");
      ++state.requested;
      return port;
    },
    async getPorts() {
      return state.requested ? [port] : [];
    },
  };
  Object.defineProperty(Navigator.prototype, "serial", { configurable: true, get: () => serial });
  window.forwardingPort = state;
})();
