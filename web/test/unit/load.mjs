// Loads the page's TypeScript modules (bundled by esbuild into a temporary folder) and
// the core's module, built by scripts/web.sh into build-web-core/, for the unit tests.
import * as esbuild from "esbuild";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.resolve(here, "../..");
const out = fs.mkdtempSync(path.join(os.tmpdir(), "brimsel-unit-"));
process.on("exit", () => fs.rmSync(out, { recursive: true, force: true }));

export async function loadTs(name) {
  const file = path.join(out, name.replace(/\.ts$/, ".mjs"));
  await esbuild.build({ entryPoints: [path.join(web, "src", name)], bundle: true, format: "esm",
    platform: "neutral", outfile: file, logLevel: "warning" });
  return import(pathToFileURL(file).href);
}

export async function loadCore() {
  const dir = process.env.BRIMSEL_CORE_DIR ?? path.join(web, "..", "build-web-core", "web", "core");
  // emscripten 3.1.6's ES module reads require and __dirname under node, which a module
  // of node's does not have: they are given to it here.
  globalThis.require ??= createRequire(import.meta.url);
  globalThis.__dirname ??= dir;
  const { default: create } = await import(pathToFileURL(path.join(dir, "brimsel_core.mjs")).href);
  return create({ wasmBinary: fs.readFileSync(path.join(dir, "brimsel_core.wasm")) });
}

export const examples = path.join(web, "..", "examples");
