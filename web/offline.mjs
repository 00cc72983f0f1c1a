// The service worker's first line: the files of the built site (every file but sw.js
// itself, by their paths from the site's folder) and the version, a hash of their paths
// and contents. Called by build.mjs once the site is complete; called again on a site
// whose files changed, it stamps the new version.
//   stampServiceWorker(site) -> { version, files }
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

export const workerFile = "sw.js";
const headerStart = "const SITE_VERSION = ";

function filesOf(root, dir = "") {
  const out = [];
  for (const entry of fs.readdirSync(path.join(root, dir), { withFileTypes: true })) {
    const rel = dir ? `${dir}/${entry.name}` : entry.name;
    if (entry.isDirectory()) out.push(...filesOf(root, rel));
    else if (rel !== workerFile) out.push(rel);
  }
  return out;
}

export function stampServiceWorker(site) {
  const file = path.join(site, workerFile);
  const text = fs.readFileSync(file, "utf8");
  const body = text.startsWith(headerStart) ? text.slice(text.indexOf("\n") + 1) : text;
  const files = filesOf(site).sort();
  const all = crypto.createHash("sha256");
  for (const f of files) {
    const own = crypto.createHash("sha256").update(fs.readFileSync(path.join(site, f))).digest("hex");
    all.update(`${f}\0${own}\n`);
  }
  const version = all.digest("hex").slice(0, 16);
  fs.writeFileSync(file, `${headerStart}${JSON.stringify(version)}; const SITE_FILES = ${JSON.stringify(files)};\n${body}`);
  return { version, files };
}
