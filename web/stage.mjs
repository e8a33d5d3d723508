// Lays out the page's folder from the build (scripts/build-web): the game's files under names that
// carry the build's hash (cached for good by browsers), the page, its service worker and manifest
// with that hash written in, and gzip and brotli copies of everything worth compressing. Prints
// what a player downloads.
//   node web/stage.mjs --game build-web/game --site build-web/site --icons assets/icons
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { parseOptions } from "./options.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const o = parseOptions(process.argv.slice(2), { "--game": "build-web/game", "--site": "build-web/site", "--icons": "assets/icons" });
const game = o["--game"], site = o["--site"];

// The game's four files; the hash covers them and the page's own files, so any change is a new build.
const parts = ["js", "wasm", "data", "worker.js"];
const pageFiles = ["index.html", "page.js", "strings.js", "sw.js", "manifest.webmanifest"];
const hasher = createHash("sha256");
for (const p of parts) hasher.update(readFileSync(join(game, `granul.${p}`)));
for (const f of pageFiles) hasher.update(readFileSync(join(here, f)));
const hash = hasher.digest("hex").slice(0, 12);

// A fresh folder: files of earlier builds would otherwise pile up under their old names.
rmSync(site, { recursive: true, force: true });
mkdirSync(site, { recursive: true });
const files = {};
for (const p of parts) {
  files[p] = `granul.${hash}.${p}`;
  copyFileSync(join(game, `granul.${p}`), join(site, files[p]));
}
const icons = [64, 192, 512].map((n) => `granul_${n}.png`);
for (const icon of icons) copyFileSync(join(o["--icons"], icon), join(site, icon));
// The world probe's page (step costs and world hashes, web/probe.html) is not part of the game.
for (const f of readdirSync(game).filter((f) => f.startsWith("world_probe.")))
  copyFileSync(join(game, f), join(site, f));
copyFileSync(join(here, "probe.html"), join(site, "probe.html"));

const build = {
  hash,
  files,
  bytes: { wasm: statSync(join(site, files.wasm)).size, data: statSync(join(site, files.data)).size },
};
// What the service worker keeps for a visit without the network: everything the game needs.
const precache = ["./", "page.js", "strings.js", "manifest.webmanifest", ...icons, ...parts.map((p) => files[p])];
const fill = (text, marker, value) => {
  if (!text.includes(marker)) throw new Error(`stage: ${marker} is missing`);
  return text.replace(marker, JSON.stringify(value));
};
writeFileSync(join(site, "index.html"), fill(readFileSync(join(here, "index.html"), "utf8"), "/*@build@*/null", build));
writeFileSync(join(site, "sw.js"), fill(readFileSync(join(here, "sw.js"), "utf8"), "/*@build@*/null", { hash, precache }));
for (const f of ["page.js", "strings.js", "manifest.webmanifest"]) copyFileSync(join(here, f), join(site, f));

// Compressed copies for the server to send by Accept-Encoding (PNGs are compressed already).
let raw = 0, br = 0, gz = 0;
const downloaded = ["index.html", "page.js", "strings.js", ...parts.map((p) => files[p])];
for (const f of readdirSync(site)) {
  if (!/\.(html|js|mjs|wasm|data|json|webmanifest)$/.test(f)) continue;
  const body = readFileSync(join(site, f));
  const zipped = gzipSync(body, { level: 9 });
  const brotli = brotliCompressSync(body, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length, [constants.BROTLI_PARAM_LGWIN]: 24 },
  });
  writeFileSync(join(site, f + ".gz"), zipped);
  writeFileSync(join(site, f + ".br"), brotli);
  if (downloaded.includes(f)) {
    raw += body.length;
    gz += zipped.length;
    br += brotli.length;
  }
}
const kib = (n) => `${Math.round(n / 1024)} KiB`;
console.log(`stage: build ${hash} in ${site}: ${kib(raw)} to download, ${kib(gz)} with gzip, ${kib(br)} with brotli`);
console.log(`stage: ${basename(files.wasm)} ${kib(build.bytes.wasm)}, ${basename(files.data)} ${kib(build.bytes.data)}`);
