// The browser test's core in a second engine: Debian's firefox-esr driven over WebDriver BiDi
// (puppeteer-core). Headless Firefox finds no GL driver for WebGL here, so scripts/test-web runs
// it with a window on a virtual display (xvfb-run), where Mesa's llvmpipe serves WebGL 2. Loads
// the page, pours sand with the mouse and sees it fall, saves slot 1, reloads and finds it kept.
//
//   xvfb-run -a node web/test/firefox_test.mjs [--site build-web/site] [--shots DIR]
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import puppeteer from "puppeteer-core";
import { startServer } from "../serve.mjs";
import { option } from "../options.mjs";
import { COMMON_PLACES, H, W, at, checker, keptPicture, sandIn } from "./phone.mjs";

const site = resolve(option("--site", "build-web/site"));
const shots = resolve(option("--shots", "build-web/test-shots"));
const firefox = process.env.FIREFOX || "/usr/bin/firefox-esr";
mkdirSync(shots, { recursive: true });

const PLACES = COMMON_PLACES;
const { check, failures } = checker("firefox: ");
// The sand on a screenshot, kept as firefox-<name>.png (puppeteer hands the bytes over as they are).
const sand = async (page, name) => sandIn(keptPicture(await page.screenshot(), shots, `firefox-${name}`));
const world = (page) => page.waitForFunction(() => window.Module && Module.granulFrames > 30, { timeout: 90000 });
const files = (page) => page.evaluate(() => Module.FS.readdir("/userdata"));

const server = await startServer(site, 0, "127.0.0.1");
const browser = await puppeteer.launch({ browser: "firefox", executablePath: firefox, headless: false });
const logs = [];
try {
  const page = await browser.newPage();
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("page error: " + e.message));
  await page.setViewport({ width: W, height: H });
  await page.goto(`http://127.0.0.1:${server.address().port}/?seed=7`);
  await world(page);
  check(await page.evaluate(() => self.crossOriginIsolated), "the page is cross-origin isolated (threads)");
  await page.mouse.click(PLACES.welcomeButton.x, PLACES.welcomeButton.y);
  await new Promise((d) => setTimeout(d, 600));
  const start = await sand(page, "1-start");
  const from = at(0.2, 0.12), to = at(0.8, 0.14);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= 20; i++) {
    await page.mouse.move(from.x + ((to.x - from.x) * i) / 20, from.y + ((to.y - from.y) * i) / 20);
    await new Promise((d) => setTimeout(d, 25));
  }
  await page.mouse.up();
  const poured = await sand(page, "2-poured");
  await new Promise((d) => setTimeout(d, 700));
  const fallen = await sand(page, "3-fallen");
  check(poured.count > start.count + 150, `the stroke poured sand (${start.count} -> ${poured.count} sand pixels)`);
  check(fallen.meanY > poured.meanY + 20, `the sand fell (mean height ${poured.meanY.toFixed(0)} -> ${fallen.meanY.toFixed(0)})`);

  const flushes = await page.evaluate(() => Module.granulFlushes);
  for (const p of [PLACES.quickSave, PLACES.slot1Button, PLACES.confirmYes]) {
    await page.mouse.click(p.x, p.y);
    await new Promise((d) => setTimeout(d, 600));
  }
  await page.waitForFunction((n) => Module.granulFlushes > n && Module.FS.readdir("/userdata").includes("save_slot_1.png"),
                             { timeout: 20000 }, flushes).catch(() => {});
  await page.reload();
  await world(page);
  const kept = await files(page);
  check(kept.includes("save_slot_1.dat") && kept.includes("save_slot_1.png"), `a save survives a reload (${kept.join(", ")})`);
  const errors = logs.filter((l) => /page error|abort|exception|cannot|could not|failed/i.test(l));
  check(errors.length === 0, "the game logged no error" + (errors.length ? `: ${errors.join(" | ")}` : ""));
} finally {
  await browser.close();
  server.close();
}
console.log(failures() ? `firefox test: ${failures()} check(s) failed` : "firefox test: passed");
process.exit(failures() ? 1 : 0);
