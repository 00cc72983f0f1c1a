// Builds the page into site/ (static files only): the page's script and its worker
// (esbuild, from src/), the core's module (web/core, built by scripts/web.sh, from the
// folder BRIMSEL_CORE_DIR names), the help pages of the window (src/ui/help) and the
// window's German catalogue (src/ui/translations/brimsel_de.ts) as de.json, the page's
// own help pages (help/, listed in the help's contents) and, last, the service worker
// (sw.js, from src/sw.ts) with the list of every other file and their version.
import * as esbuild from "esbuild";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { catalogueOfTs } from "./src/catalogue.mjs";
import { stampServiceWorker, workerFile } from "./offline.mjs";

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
// The browser edition's own help pages (hosting the site, ...), beside the window's and
// listed at the end of their contents, in English and in German.
const pageHelp = path.join(here, "help");
for (const [dir, heading] of [["", "The browser edition"], ["de", "Die Browser-Ausgabe"]]) {
  const pages = fs.readdirSync(path.join(pageHelp, dir)).filter((f) => f.endsWith(".html")).sort();
  if (pages.length === 0) continue;
  const items = pages.map((f) => {
    fs.copyFileSync(path.join(pageHelp, dir, f), path.join(out, "help", dir, f));
    const title = /<title>([^<]*)<\/title>/.exec(fs.readFileSync(path.join(pageHelp, dir, f), "utf8"))?.[1] ?? f;
    return `<li><a href="${f}">${title}</a></li>`;
  });
  const index = path.join(out, "help", dir, "index.html");
  const html = fs.readFileSync(index, "utf8");
  const at = html.lastIndexOf("<p><a href=\"about.html\">");
  const list = `<h3>${heading}</h3>\n<ul>\n${items.join("\n")}\n</ul>\n\n`;
  fs.writeFileSync(index, at >= 0 ? html.slice(0, at) + list + html.slice(at) : html.replace("</body>", list + "</body>"));
}
const ts = fs.readFileSync(path.join(root, "src/ui/translations/brimsel_de.ts"), "utf8");
const boardGerman = JSON.parse(fs.readFileSync(path.join(here, "src/board/de-board.json"), "utf8"));
fs.writeFileSync(path.join(out, "de.json"), JSON.stringify({ ...catalogueOfTs(ts), ...extraGerman, ...boardGerman }));
// The example exercises, published beside the page as a teacher publishes one: each
// folder as it stands, and a list of them (exercises/index.json) for the Tests panel.
const exercises = path.join(root, "examples/exercises");
const published = [];
if (fs.existsSync(exercises)) {
  fs.cpSync(exercises, path.join(out, "exercises"), { recursive: true });
  for (const folder of fs.readdirSync(exercises).sort()) {
    const toml = path.join(exercises, folder, "exercise.toml");
    if (!fs.existsSync(toml)) continue;
    const title = /^\s*title\s*=\s*"([^"]*)"/m.exec(fs.readFileSync(toml, "utf8"))?.[1] ?? folder;
    published.push({ folder, title });
  }
}
fs.mkdirSync(path.join(out, "exercises"), { recursive: true });
fs.writeFileSync(path.join(out, "exercises/index.json"), JSON.stringify(published));
// Last, when every other file is there: the service worker with their list.
await esbuild.build({
  entryPoints: [path.join(here, "src/sw.ts")],
  bundle: true,
  format: "iife",
  target: "es2022",
  minify: true,
  outfile: path.join(out, workerFile),
  legalComments: "none",
  logLevel: "warning",
});
stampServiceWorker(out);
console.log(out);
