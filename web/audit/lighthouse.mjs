// Audits the page with Lighthouse (its default mobile profile: a mid-range phone, simulated slow
// 4G) in Debian's chromium against scripts/serve-web's server, and prints the category scores and
// the metrics bench/README.md reports. The full report goes to build-web/lighthouse.json.
//   (cd web/audit && npm ci) && node web/audit/lighthouse.mjs [--site build-web/site]
import { writeFileSync } from "node:fs";
import { resolve } from "node:path";
import lighthouse from "lighthouse";
import * as chromeLauncher from "chrome-launcher";
import { startServer } from "../serve.mjs";
import { findChromium, launchOptions } from "../test/chromium.mjs";
import { option } from "../options.mjs";

const site = resolve(option("--site", "build-web/site"));
const out = resolve(option("--out", "build-web/lighthouse.json"));
const server = await startServer(site, 0, "127.0.0.1");
const url = `http://127.0.0.1:${server.address().port}/?seed=7`;
const chrome = await chromeLauncher.launch({
  chromePath: findChromium(),
  // Root (as in a container) cannot use chromium's sandbox; playwright drops it the same way.
  chromeFlags: ["--headless=new", "--no-sandbox", ...launchOptions(findChromium()).args],
});
try {
  const result = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error" });
  writeFileSync(out, result.report);
  const lhr = result.lhr;
  for (const [id, c] of Object.entries(lhr.categories)) console.log(`${id}: ${Math.round(c.score * 100)}`);
  for (const id of ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "interactive", "speed-index", "total-byte-weight"])
    if (lhr.audits[id]) console.log(`${id}: ${lhr.audits[id].displayValue}`);
  const failing = Object.values(lhr.audits).filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== "informative");
  console.log("below 0.9: " + failing.map((a) => `${a.id} (${a.displayValue || a.score})`).join(", "));
} finally {
  await chrome.kill();
  server.close();
}
