// The files of a .zip archive (as an exercise comes packed): its central directory read,
// each file stored or deflated, inflated by the browser's own DecompressionStream.
// Folders and anything else are passed over.
export interface ZipEntry {
  path: string;
  bytes: Uint8Array;
}

async function inflate(data: Uint8Array): Promise<Uint8Array> {
  const stream = new Blob([new Uint8Array(data)]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
  const reader = stream.getReader();
  const parts: Uint8Array[] = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    length += value.length;
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

export async function readZip(zip: Uint8Array, limit = 16 << 20): Promise<ZipEntry[]> {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  // The end of the central directory: within the last 64 KiB and 22 bytes.
  let end = -1;
  for (let i = zip.length - 22; i >= Math.max(0, zip.length - 65557); --i)
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  if (end < 0) throw new Error("not a zip archive");
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const out: ZipEntry[] = [];
  let total = 0;
  const names = new TextDecoder();
  for (let n = 0; n < count; ++n) {
    if (at + 46 > zip.length || view.getUint32(at, true) !== 0x02014b50) throw new Error("a broken zip archive");
    const method = view.getUint16(at + 10, true);
    const packed = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extra = view.getUint16(at + 30, true);
    const comment = view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const path = names.decode(zip.subarray(at + 46, at + 46 + nameLength));
    at += 46 + nameLength + extra + comment;
    if (path.endsWith("/") || (method !== 0 && method !== 8)) continue;
    total += size;
    if (total > limit) throw new Error("the archive is too large");
    if (local + 30 > zip.length || view.getUint32(local, true) !== 0x04034b50) throw new Error("a broken zip archive");
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    const data = zip.subarray(start, start + packed);
    out.push({ path, bytes: method === 0 ? data.slice() : await inflate(data) });
  }
  return out;
}
