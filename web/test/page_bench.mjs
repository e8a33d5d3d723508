// Figures for bench/README.md: what a first and a second visit download and how long they take to
// the first frame over an emulated phone link (10 Mbit/s, 40 ms), and the frame rate of a 390 x 844
// phone page at device scale 3 with the canvas backing capped and at the full scale (?fullres).
// Not a test: it prints figures. Needs a built page (scripts/build-web).
//   node web/test/page_bench.mjs [--site build-web/site] [--seconds 6]
import { resolve } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "../serve.mjs";
import { findChromium, launchOptions } from "./chromium.mjs";
import { option } from "../options.mjs";

const site = resolve(option("--site", "build-web/site"));
const seconds = Number(option("--seconds", "6"));
const server = await startServer(site, 0, "127.0.0.1");
const base = `http://127.0.0.1:${server.address().port}/`;
// Bytes the server sent, the service worker's own fetches included.
let served = 0;
server.on("request", (req, res) => {
  const writeHead = res.writeHead;
  res.writeHead = function (status, headers) {
    if (req.method === "GET" && headers) served += Number(headers["Content-Length"] || 0);
    return writeHead.apply(this, arguments);
  };
});
const browser = await chromium.launch(launchOptions(findChromium()));

// One visit: bytes over the wire (every request of the page and its workers), and the time from
// the start of the navigation to the game's first frame.
async function visit(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false,
    latency: 40,
    downloadThroughput: (10e6 / 8),
    uploadThroughput: (10e6 / 8),
  });
  const before = served;
  const t0 = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.granulFrames >= 1, null, { timeout: 180000, polling: 10 });
  const ms = Date.now() - t0;
  await page.waitForTimeout(3000);
  await page.close();
  return { bytes: served - before, ms };
}

try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const first = await visit(context, base);
  const second = await visit(context, base);
  console.log(`first visit:  ${(first.bytes / 1e6).toFixed(2)} MB sent by the server, first frame after ${(first.ms / 1000).toFixed(1)} s`);
  console.log(`second visit: ${(second.bytes / 1e6).toFixed(2)} MB sent by the server, first frame after ${(second.ms / 1000).toFixed(1)} s`);
  await context.close();

  for (const query of (option("--scales", "fullres,capped").split(",")).map((q) => (q === "capped" ? "" : q))) {
    const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const page = await ctx.newPage();
    await page.goto(base + "?seed=7" + (query ? "&" + query : ""));
    await page.waitForFunction(() => window.Module && Module.granulFrames > 60, null, { timeout: 120000 });
    const r = await page.evaluate(async (s) => {
      const f0 = Module.granulFrames, t0 = performance.now();
      await new Promise((d) => setTimeout(d, s * 1000));
      const c = document.getElementById("canvas");
      return { fps: ((Module.granulFrames - f0) * 1000) / (performance.now() - t0), work: Module.granulFrameMs, w: c.width, h: c.height };
    }, seconds);
    console.log(`scale 3, ${query || "capped"}: canvas ${r.w} x ${r.h}, ${r.fps.toFixed(1)} frames a second, ${r.work.toFixed(2)} ms of game work a frame`);
    await ctx.close();
  }
} finally {
  await browser.close();
  server.close();
}
