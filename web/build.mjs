// Builds the page into site/ (static files only): the page's script and its worker
// (esbuild, from src/), the core's module (web/core, built by scripts/web.sh, from the
// folder BRIMSEL_CORE_DIR names), the help pages of the window (src/ui/help) and the
// window's German catalogue (src/ui/translations/brimsel_de.ts) as de.json.
import * as esbuild from "esbuild";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { catalogueOfTs } from "./src/catalogue.mjs";

// The page's own texts, which the window does not show, in German beside the catalogue.
const extraGerman = JSON.parse(fs.readFileSync(new URL("./src/de-page.json", import.meta.url), "utf8"));

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const out = path.resolve(process.argv[2] ?? path.join(here, "site"));
const coreDir = process.env.BRIMSEL_CORE_DIR ?? path.join(root, "build-web-core", "web", "core");
const boardDir = process.env.BRIMSEL_BOARD_DIR ?? path.join(root, "build-web-board", "web", "core", "board");

fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(path.join(out, "app"), { recursive: true });
fs.mkdirSync(path.join(out, "core"), { recursive: true });
await esbuild.build({
  entryPoints: { main: path.join(here, "src/main.ts"), worker: path.join(here, "src/worker.ts") },
  bundle: true,
  format: "esm",
  target: "es2022",
  minify: true,
  sourcemap: false,
  outdir: path.join(out, "app"),
  external: ["../core/brimsel_core.mjs", "../core/brimsel_board.mjs"],
  legalComments: "none",
  logLevel: "warning",
});
fs.copyFileSync(path.join(here, "src/style.css"), path.join(out, "app/style.css"));
// The Connection panel's styles, its module (web/core/board) and its help pages.
fs.appendFileSync(path.join(out, "app/style.css"), fs.readFileSync(path.join(here, "src/board/board.css")));
for (const f of ["brimsel_board.mjs", "brimsel_board.wasm"]) fs.copyFileSync(path.join(boardDir, f), path.join(out, "core", f));
// The editor puts its styles into <style> elements, which the policy lets in by a nonce
// made anew with each build (styles only: scripts come from the site's files alone).
const nonce = crypto.randomBytes(18).toString("base64");
fs.writeFileSync(path.join(out, "index.html"),
  fs.readFileSync(path.join(here, "index.html"), "utf8").replaceAll("__STYLE_NONCE__", nonce));
for (const f of ["brimsel_core.mjs", "brimsel_core.wasm"]) fs.copyFileSync(path.join(coreDir, f), path.join(out, "core", f));
fs.cpSync(path.join(root, "src/ui/help"), path.join(out, "help"), { recursive: true });
fs.cpSync(path.join(here, "help"), path.join(out, "help"), { recursive: true });
const ts = fs.readFileSync(path.join(root, "src/ui/translations/brimsel_de.ts"), "utf8");
const boardGerman = JSON.parse(fs.readFileSync(path.join(here, "src/board/de-board.json"), "utf8"));
fs.writeFileSync(path.join(out, "de.json"), JSON.stringify({ ...catalogueOfTs(ts), ...extraGerman, ...boardGerman }));
console.log(out);
