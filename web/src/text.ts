// Source text as the workbench reads and writes it: single bytes (Latin-1), a CR LF, a
// lone CR and a lone LF each end one line, a NUL ends the text; written with CR LF
// between the lines and no line end after the last one. The editor holds the text with
// LF line ends; a character above U+00FF cannot be stored.

// The editor's text of a file's bytes.
export function textOfBytes(bytes: Uint8Array): string {
  let end = bytes.indexOf(0);
  if (end < 0) end = bytes.length;
  let out = "";
  for (let i = 0; i < end; i += 0x8000)
    out += String.fromCharCode(...bytes.subarray(i, Math.min(end, i + 0x8000)));
  return out.replace(/\r\n?/g, "\n");
}

// The first character a source file cannot store (a NUL or one above U+00FF), or null.
export function unstorable(text: string): string | null {
  for (const c of text) {
    const code = c.codePointAt(0)!;
    if (code === 0 || code > 0xff) return c;
  }
  return null;
}

// The file's bytes of the editor's text, or null when it holds a character that a
// source file cannot store.
export function bytesOfText(text: string): Uint8Array | null {
  if (unstorable(text) !== null) return null;
  const crlf = text.replace(/\n/g, "\r\n");
  const out = new Uint8Array(crlf.length);
  for (let i = 0; i < crlf.length; ++i) out[i] = crlf.charCodeAt(i);
  return out;
}

// The listing file: every line followed by CR LF.
export function listingBytes(lines: string[]): Uint8Array {
  return bytesOfText(lines.map((l) => l + "\n").join("")) ?? new Uint8Array();
}

// The file-name part of a path (after its last "/", "\" or ":").
export function fileNamePart(path: string): string {
  return path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"), path.lastIndexOf(":")) + 1);
}

// A name with its extension replaced by ext (".l"), or ext appended.
export function withExtension(name: string, ext: string): string {
  const base = fileNamePart(name);
  const dot = base.lastIndexOf(".");
  return (dot < 0 ? name : name.slice(0, name.length - (base.length - dot))) + ext;
}
