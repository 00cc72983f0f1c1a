// Serves the built site on 127.0.0.1 (static files only), with the page's
// Content-Security-Policy as a header as well. node serve.mjs [folder] [port]
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".css": "text/css", ".wasm": "application/wasm", ".json": "application/json", ".png": "image/png" };
// The page's own policy (its meta element), and that no other site may frame it.
function policyOf(root) {
  const html = fs.readFileSync(path.join(root, "index.html"), "utf8");
  const meta = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html);
  return (meta ? meta[1] + "; " : "") + "frame-ancestors 'none'";
}

export function serve(folder, port = 8765, host = "127.0.0.1") {
  const root = path.resolve(folder);
  const csp = policyOf(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url ?? "/", "http://x");
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
        return;
      }
      res.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
        "Content-Security-Policy": csp, "X-Content-Type-Options": "nosniff", "Cache-Control": "no-cache" });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const root = path.resolve(process.argv[2] ?? "site");
  const port = Number(process.argv[3] ?? 8765);
  await serve(root, port);
  console.log(`http://127.0.0.1:${port}/`);
}
