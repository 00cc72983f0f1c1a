import { test } from "node:test";
import assert from "node:assert/strict";
import { deflateRawSync } from "node:zlib";
import { loadTs } from "./load.mjs";

const share = await loadTs("share.ts");
const base = "https://school.example/brimsel/index.html";
const fragmentOf = (json) => `${base}#share=${deflateRawSync(Buffer.from(json)).toString("base64url")}`;

test("a link holds the source and the test file, and gives them back as they were", async () => {
  const shared = {
    source: { name: "gr\xfc\xdfe.s", text: "; \xe4\xf6\xfc\r\n ORG\n\tINX R2 ; \"quoted\" #hash ?q=1&x\n" },
    tests: { name: "gr\xfc\xdfe.tests.toml", text: '[[case]]\nname = "one"\n' },
  };
  const link = await share.linkOf(base + "#old", shared);
  assert.ok(link.startsWith(base + "#share="), link);
  // Only the address's own characters in the fragment: nothing a browser would escape.
  assert.match(link.slice(base.length), /^#share=[A-Za-z0-9_-]+$/);
  assert.deepEqual(await share.sharedOf(link), { shared });
  const alone = { source: { name: "", text: "" } };
  assert.deepEqual(await share.sharedOf(await share.linkOf(base, alone)), { shared: alone });
});

test("a fragment that is no shared program is left alone", async () => {
  for (const href of [base, base + "#", base + "#top", base + "#shared=x", "https://x.example/#a#share=b"])
    assert.equal(await share.sharedOf(href), null, href);
});

test("a damaged link is refused with a message, never thrown", async () => {
  const good = await share.linkOf(base, { source: { name: "a.s", text: " ORG\n".repeat(50) } });
  const cases = [
    ["cut short", good.slice(0, good.length - 8)],
    ["not base64url", base + "#share=ab+c/d=="],
    ["not deflate", base + "#share=" + Buffer.from("hello").toString("base64url")],
    ["not JSON", fragmentOf("source: a.s")],
    ["another format", fragmentOf('{"v":2,"source":{"name":"a.s","text":""}}')],
    ["no source text", fragmentOf('{"v":1,"source":{"name":"a.s"}}')],
    ["a test file without its text", fragmentOf('{"v":1,"source":{"name":"a.s","text":""},"tests":{"name":"t"}}')],
    ["not UTF-8", `${base}#share=${deflateRawSync(Buffer.from([0x7b, 0xff, 0x7d])).toString("base64url")}`],
  ];
  for (const [why, href] of cases) {
    const r = await share.sharedOf(href);
    assert.match(r?.error ?? "", /damaged/, why);
  }
});

test("a link above the limit is refused, and one that unpacks to more than a source can be is too", async () => {
  assert.equal(share.maxLinkLength, 32000);
  const long = base + "#share=" + "A".repeat(share.maxLinkLength);
  assert.match((await share.sharedOf(long)).error, /^The link is 320\d\d characters long, more than the 32000/);
  // 8 MB of one letter packs into a few kilobytes: refused as unpacked, without holding it.
  const bomb = `${base}#share=${deflateRawSync(Buffer.alloc(8 << 20, 0x41)).toString("base64url")}`;
  assert.ok(bomb.length < share.maxLinkLength, `${bomb.length}`);
  assert.match((await share.sharedOf(bomb)).error, /damaged/);
});
