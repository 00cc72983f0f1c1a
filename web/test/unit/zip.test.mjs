import { test } from "node:test";
import assert from "node:assert/strict";
import { loadTs } from "./load.mjs";
import { zip } from "../zipfile.mjs";

const { readZip } = await loadTs("panels/zip.ts");
const text = (bytes) => Buffer.from(bytes).toString("utf8");

test("an exercise's .zip: stored and deflated files, folders passed over", async () => {
  const archive = zip({ "ex/exercise.toml": 'title = "Zähler"\n', "ex/task.md": "# A task\n".repeat(50), "ex/sub/": "" },
    ["ex/exercise.toml"]);
  const files = await readZip(new Uint8Array(archive));
  assert.deepEqual(files.map((f) => f.path), ["ex/exercise.toml", "ex/task.md"]);
  assert.equal(text(files[0].bytes), 'title = "Zähler"\n');
  assert.equal(text(files[1].bytes), "# A task\n".repeat(50));
});

test("what is no zip, or is cut short, or too large when unpacked, is refused", async () => {
  await assert.rejects(readZip(new TextEncoder().encode("title = 1\n")), /not a zip archive/);
  const archive = zip({ "a.md": "x".repeat(1000) });
  // The central directory kept, the file's bytes cut away in front of it.
  const cut = Buffer.concat([Buffer.alloc(10), archive.subarray(archive.length - 22 - 46 - 4)]);
  await assert.rejects(readZip(new Uint8Array(cut)), /broken zip archive/);
  await assert.rejects(readZip(new Uint8Array(archive), 999), /too large/);
});
