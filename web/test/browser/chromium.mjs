// Debian's Chromium driven by playwright-core (no browser of its own is downloaded):
// the site served on a free port of 127.0.0.1, a page opened on it.
import { chromium } from "playwright-core";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { serve } from "../../serve.mjs";

export function chromiumPath() {
  if (process.env.BRIMSEL_CHROMIUM) return process.env.BRIMSEL_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (BRIMSEL_CHROMIUM names one)");
}

export async function open(site, { locale = "en-US", colorScheme = "light", forcedColors = "none", acceptDownloads = false } = {}) {
  const server = await serve(site, 0);
  const port = server.address().port;
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), "brimsel-chromium-"));
  const browser = await chromium.launchPersistentContext(userData, {
    executablePath: chromiumPath(),
    headless: true,
    locale,
    colorScheme,
    forcedColors,
    viewport: { width: 1280, height: 900 },
    acceptDownloads,
    args: ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-quic"],
  });
  const page = browser.pages()[0] ?? (await browser.newPage());
  const requests = [];
  const problems = [];
  page.on("request", (r) => requests.push(r.url()));
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  page.on("pageerror", (e) => problems.push(String(e)));
  const base = `http://127.0.0.1:${port}/`;
  return {
    page, base, requests, problems,
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(userData, { recursive: true, force: true });
    },
  };
}

// What the tests type: a counter in R3 shown on the LEDs of P2, in a loop that waits,
// so that a run at full speed lasts until STOP and a running board's P2 keeps changing.
export const kProgram = [
  " ORG",
  " LDX R9,LOOP-BACK",
  " LDX I,1",
  "LOOP: INX R3",
  " CLX A",
  " ORX R3",
  " WRX P2",
  "BACK: BNX R9",
  "",
].join("\n");
