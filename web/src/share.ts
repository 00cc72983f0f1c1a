// Links to share: "Copy link" puts the source (and the open test file, if any) into the
// address's fragment, compressed (deflate-raw) and in base64url, so that it never reaches
// a server; opening such a link fills the editor and runs nothing. A link is at most
// maxLinkLength characters long, so that it survives being pasted into another browser's
// address bar, a mail or a course page.
import { tr } from "./i18n";

export interface SharedFile {
  name: string;
  text: string;
}
export interface Shared {
  source: SharedFile;
  tests?: SharedFile;
}

// 32,000 characters: far below what Chromium (2 MB) and Safari take, and below the
// 65,536 characters up to which Firefox keeps an address whole in its address bar;
// mail programs and course platforms break or cut longer ones. A source of several
// hundred lines still fits in a few thousand characters.
export const maxLinkLength = 32000;
// What a link may unpack to: a link of maxLinkLength characters holds 24 KB of
// compressed bytes, which deflate could blow up a thousandfold.
const maxUnpacked = 4 * 1024 * 1024;
const key = "share=";

function base64url(bytes: Uint8Array): string {
  let s = "";
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}
function bytesOf64(text: string): Uint8Array | null {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) return null;
  try {
    return Uint8Array.from(atob(text.replace(/-/g, "+").replace(/_/g, "/")), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}
async function through(bytes: Uint8Array, stream: CompressionStream | DecompressionStream, limit: number): Promise<Uint8Array | null> {
  const reader = new Blob([bytes as BlobPart]).stream().pipeThrough(stream).getReader();
  const parts: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      return null;
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// The address of the page (base, without a fragment) with what is shared in its fragment.
export async function linkOf(base: string, shared: Shared): Promise<string> {
  const json = JSON.stringify({ v: 1, source: shared.source, ...(shared.tests ? { tests: shared.tests } : {}) });
  const packed = await through(new TextEncoder().encode(json), new CompressionStream("deflate-raw"), Infinity);
  return `${base.replace(/#.*$/, "")}#${key}${base64url(packed!)}`;
}

export type Opened = { shared: Shared } | { error: string } | null;

// What an address's fragment shares; null when the fragment is no shared program.
export async function sharedOf(href: string): Promise<Opened> {
  const hash = href.indexOf("#");
  if (hash < 0 || !href.startsWith(key, hash + 1)) return null;
  if (href.length > maxLinkLength)
    return { error: tr("The link is %1 characters long, more than the %2 a link to a program may have; it was not opened.", href.length, maxLinkLength) };
  const broken = { error: tr("The link is damaged (cut short?): its program cannot be read.") };
  const bytes = bytesOf64(href.slice(hash + 1 + key.length));
  if (!bytes) return broken;
  try {
    const unpacked = await through(bytes, new DecompressionStream("deflate-raw"), maxUnpacked);
    if (!unpacked) return broken;
    const o = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(unpacked));
    const file = (f: unknown): f is SharedFile =>
      typeof f === "object" && f !== null && typeof (f as SharedFile).name === "string" && typeof (f as SharedFile).text === "string";
    if (o?.v !== 1 || !file(o.source) || (o.tests !== undefined && !file(o.tests))) return broken;
    return { shared: { source: o.source, ...(o.tests ? { tests: o.tests } : {}) } };
  } catch {
    return broken;
  }
}

export interface ShareHooks {
  // The editor's text and the source file's name ("" while it has none).
  source(): SharedFile;
  // The open test file, where there is one.
  tests?(): SharedFile | null;
  // Whether the editor holds work that would be lost.
  unsaved(): boolean;
  ask(question: string): Promise<"yes" | "no" | "cancel">;
  // Fills the editor (and the test file, where the link has one): runs nothing.
  open(shared: Shared): void;
  showMessage(text: string): void;
}

export function installShare(button: HTMLElement, hooks: ShareHooks): { openFromAddress(): Promise<void> } {
  button.addEventListener("click", async () => {
    const tests = hooks.tests?.() ?? null;
    // The page's own address: a query (?exercise=...) would open more than the link holds.
    const link = await linkOf(location.origin + location.pathname, { source: hooks.source(), ...(tests ? { tests } : {}) });
    if (link.length > maxLinkLength) {
      hooks.showMessage(
        tr("The link would be %1 characters long, more than the %2 that browsers, mail programs and course pages keep whole; it was not made. Save the file and share it instead.", link.length, maxLinkLength),
      );
      return;
    }
    try {
      await navigator.clipboard.writeText(link);
      hooks.showMessage(tr("Link copied (%1 characters): it holds the program itself, which no server sees.", link.length));
    } catch {
      // No clipboard for the page (not allowed here): the link to copy by hand.
      window.prompt(tr("Copy this link:"), link);
    }
  });

  let opening = false;
  async function openFromAddress() {
    if (opening) return;
    opening = true;
    try {
      const opened = await sharedOf(location.href);
      if (!opened) return;
      // The fragment is taken once: a reload keeps what the student has done since.
      history.replaceState(history.state, "", location.href.replace(/#.*$/, ""));
      if ("error" in opened) return hooks.showMessage(opened.error);
      const { shared } = opened;
      const name = shared.source.name || tr("New");
      if (hooks.unsaved() && hooks.source().text !== shared.source.text) {
        const answer = await hooks.ask(tr("The link holds the program %1. Replace the unsaved text in the editor with it? (Ctrl+Z brings the text back.)", name));
        if (answer !== "yes") return hooks.showMessage(tr("The link's program %1 was not opened; the editor keeps its text.", name));
      }
      hooks.open(shared);
      hooks.showMessage(tr("%1 opened from the link; nothing was run.", name));
    } finally {
      opening = false;
    }
  }
  window.addEventListener("hashchange", () => void openFromAddress());
  return { openFromAddress };
}
