// A small static server for trying the browser build: it sends the two cross-origin isolation
// headers that threads in the page need, the build's gzip and brotli copies to browsers that take
// them, and validators so a second visit downloads nothing that has not changed. Serves only
// regular files whose real path lies inside its folder, on the loopback address by default.
//   node web/serve.mjs [--dir build-web/site] [--port 8080] [--host 127.0.0.1]
import { createReadStream } from "node:fs";
import { realpath, stat } from "node:fs/promises";
import { createServer } from "node:http";
import { isIP } from "node:net";
import { extname, join, sep } from "node:path";
import { pipeline } from "node:stream";
import { parseOptions } from "./options.mjs";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

// Files whose names carry the build's hash never change under that name.
export const HASHED_NAME = /\.[0-9a-f]{10,}(\.[a-z]+)+$/;

// The encodings the client takes, best first, of those the build writes beside a file.
export function acceptedEncodings(header = "") {
  const q = new Map();
  for (const part of header.split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    if (!name) continue;
    const qp = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    const value = qp ? Number(qp.slice(2)) : 1;
    q.set(name, Number.isFinite(value) ? value : 0);
  }
  const weight = (name) => (q.has(name) ? q.get(name) : q.has("*") ? q.get("*") : 0);
  return [
    ["br", ".br"],
    ["gzip", ".gz"],
  ].filter(([name]) => weight(name) > 0).sort((a, b) => weight(b[0]) - weight(a[0]));
}

// The served file for a request path: its real path inside root and that it is a regular file,
// or null. A symlink that leads out of the folder, a directory or a FIFO is not served.
async function regularFileInside(root, file) {
  try {
    const real = await realpath(file);
    if (real !== root && !real.startsWith(root + sep)) return null;
    const st = await stat(real);
    return st.isFile() ? { path: real, st } : null;
  } catch {
    return null;
  }
}

function notModified(req, etag, mtime) {
  const inm = req.headers["if-none-match"];
  if (inm !== undefined) return inm.split(",").some((t) => t.trim() === etag || t.trim() === "*");
  const ims = Date.parse(req.headers["if-modified-since"] || "");
  return Number.isFinite(ims) && Math.floor(mtime / 1000) * 1000 <= ims;
}

export async function startServer(dir, listenPort, listenHost) {
  const root = await realpath(dir);
  const server = createServer(async (req, res) => {
    const headers = {
      "Cross-Origin-Opener-Policy": "same-origin",
      "Cross-Origin-Embedder-Policy": "require-corp",
      "Cross-Origin-Resource-Policy": "same-origin",
    };
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { ...headers, Allow: "GET, HEAD" }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400, headers).end();
      return;
    }
    if (path.includes("\0")) {
      res.writeHead(400, headers).end();
      return;
    }
    if (path.endsWith("/")) path += "index.html";
    const wanted = join(root, path);
    const file = await regularFileInside(root, wanted);
    if (!file) {
      res.writeHead(404, headers).end();
      return;
    }
    // The compressed copy the client prefers, when the build wrote one at least as new.
    let body = file, encoding = null;
    for (const [name, suffix] of acceptedEncodings(req.headers["accept-encoding"])) {
      const copy = await regularFileInside(root, wanted + suffix);
      if (copy && copy.st.mtimeMs >= file.st.mtimeMs) {
        body = copy;
        encoding = name;
        break;
      }
    }
    headers["Content-Type"] = types[extname(file.path)] || "application/octet-stream";
    headers["Vary"] = "Accept-Encoding";
    headers["Cache-Control"] = HASHED_NAME.test(file.path) ? "public, max-age=31536000, immutable" : "no-cache";
    headers["Last-Modified"] = new Date(body.st.mtimeMs).toUTCString();
    const etag = `"${body.st.size.toString(16)}-${Math.floor(body.st.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
    headers["ETag"] = etag;
    if (notModified(req, etag, body.st.mtimeMs)) {
      res.writeHead(304, headers).end();
      return;
    }
    if (encoding) headers["Content-Encoding"] = encoding;
    headers["Content-Length"] = body.st.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    // Streamed: a large file never sits in memory whole.
    pipeline(createReadStream(body.path), res, () => {});
  });
  await new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(listenPort, listenHost, () => {
      server.off("error", fail);
      done();
    });
  });
  return server;
}

// The command line: --dir, --port, --host; anything else, or a bad value, is one line and exit 2.
export function serverOptions(args) {
  const o = parseOptions(args, { "--dir": "build-web/site", "--port": "8080", "--host": "127.0.0.1" });
  if (!/^[0-9]{1,5}$/.test(o["--port"]) || Number(o["--port"]) > 65535)
    throw new Error(`--port must be a number from 0 to 65535, not "${o["--port"]}"`);
  const host = o["--host"];
  if (!isIP(host) && !/^[A-Za-z0-9]([A-Za-z0-9.-]{0,252})$/.test(host))
    throw new Error(`--host must be an address or a host name, not "${host}"`);
  return { dir: o["--dir"], port: Number(o["--port"]), host };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  try {
    const o = serverOptions(process.argv.slice(2));
    const st = await stat(o.dir).catch(() => null);
    if (!st || !st.isDirectory()) throw new Error(`no folder ${o.dir} (scripts/build-web makes it)`);
    const server = await startServer(o.dir, o.port, o.host);
    const { port } = server.address();
    const shown = o.host.includes(":") ? `[${o.host}]` : o.host;
    console.log(`serve-web: http://${shown}:${port}/ serves ${o.dir}`);
  } catch (e) {
    const why = e.code === "EADDRINUSE" ? "the port is taken"
      : e.code === "EADDRNOTAVAIL" ? "this machine has no such address"
      : e.code === "EACCES" ? "not allowed to listen there"
      : e.code === "ENOTFOUND" || e.code === "EAI_AGAIN" ? "no such host"
      : e.message;
    console.error(`serve-web: ${why}`);
    process.exit(2);
  }
}
