import { test } from "node:test";
import assert from "node:assert/strict";
import { loadCore, loadTs } from "./load.mjs";

// The grids' formats are the core's, through the page's thin wrapper.
const numbers = await loadTs("numbers.ts");
const core = await loadCore();
numbers.useCore(core);

test("values in the grids' four formats, by the format names the page keeps", () => {
  const cases = [
    [65535, "decimal", "65535"], [65535, "hex", "$FFFF"], [65535, "signed", "-1"],
    [10, "binary", "0000 0000 0000 1010"], [0x18000, "signed", "-32768"],
  ];
  for (const [v, f, shown] of cases) assert.equal(numbers.formatValue(v, f), shown, `${v} ${f}`);
});

test("a cell reads what is typed in its own format, by the window's cell reader", () => {
  const cases = [
    ["$FF", "decimal", 255, true, false],
    ["70000", "decimal", 4464, true, true],
    ["FF", "hex", 255, true, false],
    ["FF", "decimal", 0, false, false],
    ["0000 1111", "binary", 15, true, false],
    ["LOOP", "signed", 0, false, false],
  ];
  for (const [text, format, value, number, cut] of cases)
    assert.deepEqual(numbers.readCell(text, format), { value, number, cut }, `${text} in ${format}`);
});
