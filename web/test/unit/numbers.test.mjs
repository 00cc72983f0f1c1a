import { test } from "node:test";
import assert from "node:assert/strict";
import { loadCore, loadTs } from "./load.mjs";

const { formatValue, readCell } = await loadTs("numbers.ts");
const core = await loadCore();
const read = (t) => core.readNumber(t);

test("values in the grids' four formats", () => {
  const cases = [
    [65535, "decimal", "65535"], [65535, "hex", "$FFFF"], [65535, "signed", "-1"],
    [10, "binary", "0000 0000 0000 1010"], [0x8000, "signed", "-32768"], [255, "hex", "$00FF"],
  ];
  for (const [v, f, shown] of cases) assert.equal(formatValue(v, f), shown, `${v} ${f}`);
});

test("a cell reads what is typed in its own format, by the workbench's number rule", () => {
  const cases = [
    ["1234", "decimal", 1234, true, false],
    ["$FF", "decimal", 255, true, false],
    ["-1", "decimal", 65535, true, false],
    ["70000", "decimal", 4464, true, true],
    ["FF", "hex", 255, true, false],
    ["12345", "hex", 0x2345, true, true],
    ["0000 1111", "binary", 15, true, false],
    ["LOOP", "decimal", 0, false, false],
  ];
  for (const [text, format, value, number, cut] of cases)
    assert.deepEqual(readCell(text, format, read), { value, number, cut }, `${text} in ${format}`);
});
