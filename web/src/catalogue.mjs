// The window's German catalogue (a Qt .ts file) as a table from English to German: each
// finished message, its "&" accelerators dropped; Qt's plural forms and unfinished
// entries are left out.
const entities = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };
const unescape = (s) =>
  s.replace(/&(amp|lt|gt|quot|apos|#(\d+)|#x([0-9a-fA-F]+));/g, (m, name, dec, hex) =>
    dec ? String.fromCodePoint(Number(dec)) : hex ? String.fromCodePoint(parseInt(hex, 16)) : entities[name]);
const plain = (s) => unescape(s).replace(/&(?=\S)/g, "");

export function catalogueOfTs(text) {
  const out = {};
  for (const m of text.matchAll(/<message(?:\s[^>]*)?>([\s\S]*?)<\/message>/g)) {
    const source = /<source>([\s\S]*?)<\/source>/.exec(m[1]);
    const translation = /<translation(\s[^>]*)?>([\s\S]*?)<\/translation>/.exec(m[1]);
    if (!source || !translation) continue;
    if (/type="(unfinished|vanished|obsolete)"/.test(translation[1] ?? "")) continue;
    if (translation[2].includes("<numerusform>")) continue;
    const key = plain(source[1]);
    if (!(key in out)) out[key] = plain(translation[2]);
  }
  return out;
}
