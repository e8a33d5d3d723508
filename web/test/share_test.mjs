// The "#w=" link in the browser, both ways: a page with the demo scene copies its link (the save
// panel's 🔗), the desktop build reads that link back and writes the same one (`granul
// --share-link`), and a fresh page opened at the link shows the world. Run by scripts/test-web
// after browser_test.mjs; exits non-zero on the first failed check.
//
// With --clips (a build whose libraries include libwebp) the page's 🎞️ also makes a clip, which
// Debian's Pillow must read as an animated WebP of the playfield.
//
//   node web/test/share_test.mjs [--site build-web/site] [--native build/granul] [--shots DIR] [--clips]
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "../serve.mjs";
import { findChromium, launchOptions } from "./chromium.mjs";
import { option } from "../options.mjs";
import { COMMON_PLACES, H, W, at, checker, keptPicture, sandIn } from "./phone.mjs";

const site = resolve(option("--site", "build-web/site"));
const native = resolve(option("--native", "build/granul"));
const shots = resolve(option("--shots", "build-web/test-shots"));
mkdirSync(shots, { recursive: true });

// The same portrait phone as the browser test.
const PLACES = {
  ...COMMON_PLACES,
  clipButton: at(0.198, 0.305),  // the save panel's 🎞️, first of its top row
  linkButton: at(0.802, 0.305),  // and its 🔗, the last
};
const clips = process.argv.includes("--clips");

const { check, failures } = checker();
const picture = async (page, name) => keptPicture(await page.screenshot(), shots, name);
const sandCount = (png) => sandIn(png).count;
const waitForWorld = (page, frames) =>
  page.waitForFunction((n) => window.Module && Module.granulFrames > n, frames, { timeout: 60000 });
const fragment = (link) => link.slice(link.indexOf("#w="));

const server = await startServer(site, 0, "127.0.0.1");
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch(launchOptions(findChromium()));
try {
  // The page that shares: the demo scene, given a few seconds to settle.
  const a = await (await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true })).newPage();
  await a.goto(base + "?seed=3&demo");
  await waitForWorld(a, 30);
  await a.mouse.click(PLACES.welcomeButton.x, PLACES.welcomeButton.y);
  await waitForWorld(a, 240);
  const shared = sandCount(await picture(a, "share-0-scene"));
  await a.mouse.click(PLACES.quickSave.x, PLACES.quickSave.y);
  await a.waitForTimeout(600);
  await picture(a, "share-1-panel");
  await a.mouse.click(PLACES.linkButton.x, PLACES.linkButton.y);
  await a.waitForFunction(() => typeof Module.granulLastCopied === "string", null, { timeout: 10000 }).catch(() => {});
  const link = await a.evaluate(() => Module.granulLastCopied || "");
  check(link.startsWith(base + "?seed=3&demo#w="), `the page copied a link to itself holding the world (${link.length} characters)`);
  await picture(a, "share-2-shared");

  if (clips) {
    // The clip: encoded on a thread of the page's while the world runs, then offered as a file.
    const framesBefore = await a.evaluate(() => Module.granulFrames);
    await a.mouse.click(PLACES.clipButton.x, PLACES.clipButton.y);
    await a.waitForFunction(() => Module.granulLastOffered, null, { timeout: 60000 }).catch(() => {});
    const offered = await a.evaluate(async () => {
      const f = Module.granulLastOffered;
      if (!f) return null;
      const bytes = new Uint8Array(await f.arrayBuffer());
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return { name: f.name, type: f.type, frames: Module.granulFrames, data: btoa(text) };
    });
    check(offered && offered.type === "image/webp" && /^granul-.*\.webp$/.test(offered.name),
          `the page offered the clip as a file (${offered ? offered.name + ", " + offered.type : "nothing"})`);
    check(offered && offered.frames > framesBefore + 5, "and the world ran on while it was made");
    if (offered) {
      const file = join(tmpdir(), offered.name);
      writeFileSync(file, Buffer.from(offered.data, "base64"));
      let report = "";
      try {
        report = execFileSync("/usr/bin/python3", ["-c",
          "import sys\nfrom PIL import Image\nim=Image.open(sys.argv[1])\nprint(im.format, im.n_frames, im.size[0], im.size[1])",
          file], { encoding: "utf8" }).trim();
      } catch (e) {
        report = "failed: " + e.message;
      }
      const [format, n, w, h] = report.split(" ");
      check(format === "WEBP" && Number(n) > 20 && Number(w) === 270 && Number(h) >= 2 * 130,
            `Pillow reads it as an animated WebP of the playfield, twice its cells (${report})`);
    }
    await picture(a, "share-clip");
  }

  // The desktop build reads it back and writes the same world.
  let again = "";
  try {
    again = execFileSync(native, ["--share-link", link], { encoding: "utf8" }).trim();
  } catch (e) {
    again = "failed: " + e.message;
  }
  check(again.includes("#w=") && fragment(again) === fragment(link), "the desktop build reads the link and makes the same one");

  // A fresh page at the link (another player: no saved data) opens the world.
  const bContext = await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true });
  const b = await bContext.newPage();
  const logs = [];
  b.on("console", (m) => logs.push(m.text()));
  await b.goto(base + "?seed=9" + fragment(link));
  await waitForWorld(b, 60);
  await b.waitForTimeout(300);
  const opened = logs.find((l) => l.includes("share: opened a world of"));
  check(!!opened, `the page at the link opened the world (${opened || logs.filter((l) => l.includes("share")).join(" | ")})`);
  await picture(b, "share-3-opened");
  // The first run's welcome covers it: closed, it pours a small heap of its own beside the world.
  await b.mouse.click(PLACES.welcomeButton.x, PLACES.welcomeButton.y);
  await b.waitForTimeout(300);
  const shown = sandCount(await picture(b, "share-4-shown"));
  check(shared > 500 && shown > shared * 0.7, `and shows its sand (${shared} sand pixels shared, ${shown} shown)`);
  check(!(await b.evaluate(() => location.hash)), "the address no longer holds the world, so a reload keeps the player's");
} finally {
  await browser.close();
  server.close();
}
console.log(failures() ? `share test: ${failures()} check(s) failed` : "share test: passed");
process.exit(failures() ? 1 : 0);
