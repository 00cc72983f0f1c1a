// The board's module under node, driven as the Connection panel drives it (link.ts),
// over Web Serial lines whose port is a double: the faults of a port reach the student
// in the workbench's words, and a port that is closed during an upload ends it.
import { test, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";
import { loadTs } from "./load.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = process.env.BRIMSEL_BOARD_DIR ?? path.join(here, "../../..", "build-web-board", "web", "core", "board");
// emscripten 3.1.6's ES module reads require and __dirname under node.
globalThis.require ??= createRequire(import.meta.url);
globalThis.__dirname = dir;
const { BoardLink, Action, Command } = await loadTs("board/link.ts");
const { WebSerialLines } = await loadTs("board/lines.ts");
const link = await BoardLink.load(false, pathToFileURL(path.join(dir, "brimsel_board.mjs")).href,
  fs.readFileSync(path.join(dir, "brimsel_board.wasm")));
link.board.stopClock();
after(() => link.close());

// A Web Serial port whose calls work until `failAfter` of them, then reject as an
// unplugged adapter's do; each call is recorded by the line it names.
function port(failAfter = Infinity) {
  const calls = [];
  return {
    calls,
    async open() {},
    async close() {},
    async setSignals(signals) {
      calls.push(Object.keys(signals).join("+"));
      if (calls.length > failAfter) throw new Error("The device has been lost.");
    },
    async getSignals() {
      calls.push("dsr");
      if (calls.length > failAfter) throw new Error("The device has been lost.");
      return { dataSetReady: false };
    },
  };
}

test("an action over a port whose calls fail runs whole and names the port's fault", async () => {
  const p = port(40);
  assert.ok(await link.openOn(new WebSerialLines(p)));
  const r = await link.action(Action.ReadA);
  assert.equal(r.fault, "the port's control lines cannot be set: The device has been lost.");
  // The operation ran whole all the same: one frame, then the read frame.
  assert.equal(p.calls.length, 27 + 27 + 50);
  const ok = await link.action(Action.Send, Command.StopCPU);
  assert.equal(ok.fault, "the port's control lines cannot be set: The device has been lost.");
  await link.close();

  // A port whose lines work but whose DSR query fails: a read from it fails in its own words.
  const q = port();
  q.getSignals = async () => { throw new Error("Failed to get control signals."); };
  assert.ok(await link.openOn(new WebSerialLines(q)));
  const read = await link.action(Action.ReadPC);
  assert.equal(read.fault, "the port's DSR line cannot be read: Failed to get control signals.");
  await link.close();
});

test("each line change is one setSignals call naming one line; nothing answering reads FFFF", async () => {
  const p = port();
  assert.ok(await link.openOn(new WebSerialLines(p)));
  const r = await link.action(Action.ReadPort, 3);
  assert.deepEqual(r, { value: 0xffff, fault: "" });
  assert.ok(p.calls.every((c) => ["break", "requestToSend", "dataTerminalReady", "dsr"].includes(c)));
  assert.equal(p.calls.filter((c) => c === "dsr").length, 16);
  await link.close();
});

test("closing the port during an upload ends it at the next byte and sends nothing more", async () => {
  const p = port();
  assert.ok(await link.openOn(new WebSerialLines(p)));
  const record = [3, 0x0f, 0xfd, 0, 1, 2, 3];
  const sum = (0x100 - (record.reduce((a, b) => a + b, 0) & 0xff)) & 0xff;
  link.putFile("whole.hex", new TextEncoder().encode(":" + [...record, sum].map((v) => v.toString(16).padStart(2, "0")).join("") + "\r\n:00000001FF\r\n"));
  const upload = link.upload("whole.hex", false);
  while (p.calls.length < 5000) await new Promise((r) => setTimeout(r, 1));
  const closed = link.close();
  const { message } = await upload;
  await closed;
  assert.match(message, /^Cancelled after \d+ bytes$/);
  const after = p.calls.length;
  await new Promise((r) => setTimeout(r, 20));
  assert.equal(p.calls.length, after);
  assert.equal(link.open, false);
});
