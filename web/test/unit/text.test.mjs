import { test } from "node:test";
import assert from "node:assert/strict";
import { loadTs } from "./load.mjs";

const text = await loadTs("text.ts");
const bytes = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0));
const str = (b) => String.fromCharCode(...b);

test("a file's bytes read as the window reads them", () => {
  const cases = [
    ["LF only", "a\nb\n", "a\nb\n"],
    ["CR LF", "a\r\nb\r\n", "a\nb\n"],
    ["a lone CR ends a line too", "a\rb", "a\nb"],
    ["CR CR LF is two line ends", "a\r\r\nb", "a\n\nb"],
    ["a NUL ends the text", "a\nb\0c\n", "a\nb"],
    ["Latin-1 bytes are characters", "\xe4\xf6\xfc\xff", "\xe4\xf6\xfc\xff"],
  ];
  for (const [why, file, editor] of cases) assert.equal(text.textOfBytes(bytes(file)), editor, why);
});

test("the editor's text written byte for byte with CR LF and no line end added", () => {
  assert.equal(str(text.bytesOfText("a\nb")), "a\r\nb");
  assert.equal(str(text.bytesOfText("a\nb\n")), "a\r\nb\r\n");
  assert.equal(str(text.bytesOfText(" DB 0E4H ; \xe4")), " DB 0E4H ; \xe4");
  // What a file held comes back the same (its line ends as CR LF).
  const file = "; \xe9t\xe9\r\n ORG\r\n INX R2";
  assert.equal(str(text.bytesOfText(text.textOfBytes(bytes(file)))), file);
});

test("a character a source file cannot store is refused, not written", () => {
  assert.equal(text.bytesOfText("LOOP: ; \u20ac"), null);
  assert.equal(text.unstorable("ok \xff"), null);
  assert.equal(text.unstorable("a\u{1F600}b"), "\u{1F600}");
  assert.equal(text.unstorable("a\0b"), "\0");
});

test("the listing file: every line followed by CR LF; the names the dialogs propose", () => {
  assert.equal(str(text.listingBytes(["000 10  ORG", ""])), "000 10  ORG\r\n\r\n");
  assert.equal(text.withExtension("demo.s", ".l"), "demo.l");
  assert.equal(text.withExtension("demo", ".l"), "demo.l");
  assert.equal(text.withExtension("dir.v2/demo", ".l"), "dir.v2/demo.l");
  assert.equal(text.fileNamePart("C:\\work\\demo.s"), "demo.s");
});
