// The page's server (web/serve.mjs) on 127.0.0.1 with a folder of its own: what it serves and
// what it refuses, its compressed copies and validators, and its answer to bad options.
//   node --test web/test/serve_test.mjs
import assert from "node:assert/strict";
import { spawnSync, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, utimesSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { gzipSync, brotliCompressSync } from "node:zlib";
import { acceptedEncodings, startServer } from "../serve.mjs";

const serveScript = join(dirname(fileURLToPath(import.meta.url)), "..", "serve.mjs");
let tmp, site, server, port;

function get(path, headers = {}, method = "GET") {
  return new Promise((done, fail) => {
    const req = request({ host: "127.0.0.1", port, path, method, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", fail);
    req.end();
  });
}

before(async () => {
  tmp = mkdtempSync(join(tmpdir(), "granul-serve-"));
  site = join(tmp, "site");
  mkdirSync(join(site, "sub"), { recursive: true });
  writeFileSync(join(tmp, "secret.txt"), "outside");
  writeFileSync(join(site, "index.html"), "<p>page</p>");
  const wasm = Buffer.alloc(300000, "granul ");
  writeFileSync(join(site, "granul.0123456789ab.wasm"), wasm);
  writeFileSync(join(site, "granul.0123456789ab.wasm.gz"), gzipSync(wasm));
  writeFileSync(join(site, "granul.0123456789ab.wasm.br"), brotliCompressSync(wasm));
  // A copy older than its file is stale and never sent.
  writeFileSync(join(site, "stale.js"), "new();");
  writeFileSync(join(site, "stale.js.gz"), gzipSync("old();"));
  utimesSync(join(site, "stale.js.gz"), new Date(2000, 1, 1), new Date(2000, 1, 1));
  writeFileSync(join(site, "sub", "inner.json"), "{}");
  symlinkSync(join(tmp, "secret.txt"), join(site, "out-link.txt"));
  symlinkSync(tmp, join(site, "out-dir"));
  symlinkSync(join(site, "index.html"), join(site, "in-link.html"));
  execFileSync("mkfifo", [join(site, "pipe.js")]);
  server = await startServer(site, 0, "127.0.0.1");
  port = server.address().port;
});

after(() => {
  server.close();
  rmSync(tmp, { recursive: true, force: true });
});

test("serves regular files inside its folder and nothing else", async () => {
  const cases = [
    ["/", 200, "<p>page</p>"],
    ["/sub/inner.json", 200, "{}"],
    ["/in-link.html", 200, "<p>page</p>"],  // a link that stays inside
    ["/out-link.txt", 404],                 // a link out of the folder
    ["/out-dir/secret.txt", 404],           // through a linked folder outside
    ["/../secret.txt", 404],
    ["/%2e%2e/secret.txt", 404],
    ["/sub", 404],                          // a directory
    ["/pipe.js", 404],                      // a FIFO: never opened, so never hangs
    ["/missing.js", 404],
    ["/%E0%A4%A", 400],
    ["/a%00b", 400],
  ];
  for (const [path, status, body] of cases) {
    const r = await get(path);
    assert.equal(r.status, status, path);
    if (body !== undefined) assert.equal(r.body.toString(), body, path);
    assert.equal(r.headers["cross-origin-embedder-policy"], "require-corp", path);
  }
  assert.equal((await get("/", {}, "POST")).status, 405);
});

test("sends the copy the client prefers, with its length and encoding", async () => {
  const path = "/granul.0123456789ab.wasm";
  const cases = [
    [undefined, undefined],
    ["gzip", "gzip"],
    ["gzip, deflate, br", "br"],
    ["br;q=0.5, gzip;q=0.9", "gzip"],
    ["br;q=0, gzip;q=0", undefined],
    ["*", "br"],
    ["identity", undefined],
  ];
  const plain = (await get(path)).body;
  for (const [accept, encoding] of cases) {
    const r = await get(path, accept === undefined ? {} : { "Accept-Encoding": accept });
    assert.equal(r.headers["content-encoding"], encoding, String(accept));
    assert.equal(Number(r.headers["content-length"]), r.body.length, String(accept));
    assert.equal(r.headers.vary, "Accept-Encoding");
    assert.equal(r.headers["content-type"], "application/wasm");
    if (!encoding) assert.deepEqual(r.body, plain);
    else assert.ok(r.body.length < plain.length / 10, `${accept}: ${r.body.length} bytes`);
  }
  const stale = await get("/stale.js", { "Accept-Encoding": "gzip" });
  assert.equal(stale.headers["content-encoding"], undefined);
  assert.equal(stale.body.toString(), "new();");
  const head = await get(path, { "Accept-Encoding": "br" }, "HEAD");
  assert.equal(head.body.length, 0);
  assert.ok(Number(head.headers["content-length"]) > 0);
  assert.deepEqual(acceptedEncodings("GZIP;q=0.2, br;q=0.1").map(([n]) => n), ["gzip", "br"]);
});

test("validators answer 304, and hashed names are cached for good", async () => {
  const first = await get("/granul.0123456789ab.wasm", { "Accept-Encoding": "br" });
  assert.match(first.headers["cache-control"], /immutable/);
  assert.ok(first.headers.etag && first.headers["last-modified"]);
  const again = await get("/granul.0123456789ab.wasm", { "Accept-Encoding": "br", "If-None-Match": first.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  // Another encoding is another representation: its tag does not match.
  const other = await get("/granul.0123456789ab.wasm", { "Accept-Encoding": "gzip", "If-None-Match": first.headers.etag });
  assert.equal(other.status, 200);
  const page = await get("/");
  assert.equal(page.headers["cache-control"], "no-cache");
  assert.equal((await get("/", { "If-Modified-Since": page.headers["last-modified"] })).status, 304);
  assert.equal((await get("/", { "If-Modified-Since": "Sat, 01 Jan 2000 00:00:00 GMT" })).status, 200);
  assert.equal((await get("/", { "If-None-Match": '"other"' })).status, 200);
});

test("a bad option is one line on stderr and a non-zero exit", () => {
  const cases = [
    ["--port", "eighty"],
    ["--port", "70000"],
    ["--port", "-1"],
    ["--host", "bad host!"],
    ["--host", "203.0.113.7"],  // an address this machine does not have
    ["--dir", join(tmp, "nowhere")],
    ["--colour", "red"],
    ["--port"],
  ];
  for (const args of cases) {
    const r = spawnSync(process.execPath, [serveScript, "--dir", site, ...args], { encoding: "utf8", timeout: 10000 });
    assert.notEqual(r.status, 0, args.join(" "));
    assert.equal(r.stdout, "", args.join(" "));
    const lines = r.stderr.trim().split("\n");
    assert.equal(lines.length, 1, `${args.join(" ")}: ${r.stderr}`);
    assert.match(lines[0], /^serve-web: /);
  }
});
