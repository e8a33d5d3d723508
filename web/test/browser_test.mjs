// Plays the browser build in chromium as a player on a phone-sized portrait page would: waits for
// the world, pours sand with the mouse and with a finger, checks in screenshots that the
// interface is drawn and the sand falls, saves the world in slot 1, reloads the page and finds
// the slot still filled. Run by scripts/test-web; exits non-zero on the first failed check.
//
//   node web/test/browser_test.mjs [--site build-web/site] [--shots DIR]
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "../serve.mjs";
import { findChromium, launchOptions } from "./chromium.mjs";
import { option } from "../options.mjs";
import { COMMON_PLACES, H, PLAYFIELD_BOTTOM, W, at, checker, isSand, keptPicture, pixel, sandIn } from "./phone.mjs";

const site = resolve(option("--site", "build-web/site"));
const shots = resolve(option("--shots", "build-web/test-shots"));
mkdirSync(shots, { recursive: true });

const PLACES = {
  ...COMMON_PLACES,
  sandButton: at(0.087, 0.875),    // the material bar's first button
  waterButton: at(0.277, 0.875),
};
const { check, failures } = checker();
const picture = async (page, name) => keptPicture(await page.screenshot(), shots, name);

async function waitForWorld(page, frames) {
  await page.waitForFunction((n) => window.Module && Module.granulFrames > n, frames, { timeout: 60000 });
}

async function drag(page, from, to, steps) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await page.waitForTimeout(25);
  }
  await page.mouse.up();
}

async function fingerDrag(page, cdp, from, to, steps) {
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
  for (let i = 1; i <= steps; i++) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(p) });
    await page.waitForTimeout(25);
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

const server = await startServer(site, 0, "127.0.0.1");
const url = `http://127.0.0.1:${server.address().port}/?seed=7`;
const browser = await chromium.launch(launchOptions(findChromium()));
try {
  const context = await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true });
  const page = await context.newPage();
  const logs = [];
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("page error: " + e.message));

  await page.goto(url);
  await waitForWorld(page, 30);
  check(await page.evaluate(() => self.crossOriginIsolated), "the page is cross-origin isolated (threads)");
  await page.mouse.click(PLACES.welcomeButton.x, PLACES.welcomeButton.y);
  await page.waitForTimeout(600);

  const before = await picture(page, "1-start");
  const sandButton = pixel(before, PLACES.sandButton.x, PLACES.sandButton.y);
  const waterButton = pixel(before, PLACES.waterButton.x, PLACES.waterButton.y);
  check(isSand(sandButton), `the material bar shows the sand button (${sandButton})`);
  check(waterButton[2] > 200 && waterButton[2] > waterButton[0] + 40, `and the water button (${waterButton})`);
  // The tabs' icons are emoji drawn by the browser's own colour-emoji font: bright colours in the
  // icons' band, where a missing font leaves pale empty boxes.
  let colourful = 0;
  for (let y = Math.round(H * 0.8); y < Math.round(H * 0.825); y++)
    for (let x = 0; x < W; x++) {
      const [r, g, b] = pixel(before, x, y);
      if (Math.max(r, g, b) > 150 && Math.max(r, g, b) - Math.min(r, g, b) > 90) colourful++;
    }
  check(colourful > 150, `the tabs show colour emoji (${colourful} coloured pixels in their icons)`);
  const start = sandIn(before, 0, PLAYFIELD_BOTTOM);  // the little heap the welcome pours

  // Sand is the chosen material: a stroke with the mouse high in the sky, one with a finger.
  await drag(page, at(0.15, 0.12), at(0.45, 0.14), 16);
  const cdp = await context.newCDPSession(page);
  await fingerDrag(page, cdp, at(0.55, 0.12), at(0.85, 0.14), 16);
  await page.waitForTimeout(150);
  const poured = sandIn(await picture(page, "2-poured"), 0, PLAYFIELD_BOTTOM);
  await page.waitForTimeout(700);
  const fallen = sandIn(await picture(page, "3-fallen"), 0, PLAYFIELD_BOTTOM);
  check(poured.count > start.count + 150, `the strokes poured sand (${start.count} -> ${poured.count} sand pixels)`);
  check(fallen.meanY > poured.meanY + 20, `the sand fell (mean height ${poured.meanY.toFixed(0)} -> ${fallen.meanY.toFixed(0)})`);
  check(fallen.count > poured.count * 0.6, `and none of it vanished (${fallen.count} sand pixels)`);

  // Slot 1, then wait for the save writer and the copy into the browser's storage.
  const flushes = await page.evaluate(() => Module.granulFlushes);
  await page.mouse.click(PLACES.quickSave.x, PLACES.quickSave.y);
  await page.waitForTimeout(600);
  await page.mouse.click(PLACES.slot1Button.x, PLACES.slot1Button.y);
  await page.waitForTimeout(600);
  await picture(page, "4-save-question");
  await page.mouse.click(PLACES.confirmYes.x, PLACES.confirmYes.y);
  await page
    .waitForFunction(
      (n) => Module.granulFlushes > n && Module.FS.readdir("/userdata").includes("save_slot_1.png"),
      flushes,
      { timeout: 20000 },
    )
    .catch(() => {});
  const savedFiles = await page.evaluate(() => Module.FS.readdir("/userdata"));
  const slotFiles = (files) => files.includes("save_slot_1.dat") && files.includes("save_slot_1.png");
  check(slotFiles(savedFiles), `the save wrote slot 1's world and picture (${savedFiles.join(", ")})`);
  await page.waitForTimeout(500);

  await page.reload();
  await waitForWorld(page, 30);
  const kept = await page.evaluate(() => Module.FS.readdir("/userdata"));
  check(slotFiles(kept), `after a reload the browser still holds them (${kept.join(", ")})`);
  // A returning player: no welcome this time, straight to the world.
  await page.mouse.click(PLACES.quickSave.x, PLACES.quickSave.y);
  await page.waitForTimeout(800);
  const panel = await picture(page, "5-after-reload");
  // Slot 1's picture: a saved world shows its sand, an empty slot a flat dark card.
  const card = sandIn(panel, Math.round(H * 0.38), Math.round(H * 0.61));  // below the panel's share row
  check(card.count > 20, `slot 1 shows the saved world's picture (${card.count} sand pixels in it)`);

  const errors = logs.filter((l) => /page error|abort|exception|cannot|could not|failed/i.test(l));
  check(errors.length === 0, "the game logged no error" + (errors.length ? `: ${errors.join(" | ")}` : ""));
} finally {
  await browser.close();
  server.close();
}
console.log(failures() ? `browser test: ${failures()} check(s) failed; screenshots in ${shots}` : `browser test: passed (screenshots in ${shots})`);
process.exit(failures() ? 1 : 0);
