// The page as a player keeps it: saves from two tabs of one origin both survive, and so does one
// made just before the page closed; the world itself is there again after the page is closed
// without a save; the phone's keyboard types into the lab's name field; a phone's back leaves the
// lab tutorial and not the page, and without a tutorial leaves the page as usual; from a
// plain static server (python3 -m http.server, no headers of its own) the service worker makes the
// page cross-origin isolated, and a second visit plays offline; where no worker can help, the
// page says so and keeps saying it. Run by scripts/test-web; exits non-zero on a failed check.
//
//   node web/test/page_test.mjs [--site build-web/site] [--shots DIR]
import { spawn } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "../serve.mjs";
import { findChromium, launchOptions } from "./chromium.mjs";
import { option } from "../options.mjs";
import { COMMON_PLACES, H, PLAYFIELD_BOTTOM, W, at, checker, keptPicture, sandIn } from "./phone.mjs";

const site = resolve(option("--site", "build-web/site"));
const shots = resolve(option("--shots", "build-web/test-shots"));
mkdirSync(shots, { recursive: true });

// The portrait page of the game's own browser test, and its places.
const PLACES = {
  ...COMMON_PLACES,
  slotButton: [null, COMMON_PLACES.slot1Button, at(0.691, 0.592)],  // an empty slot's "Save / Load"
  labTab: at(0.247, 0.82),
  labGotIt: at(0.5, 0.368),
  labNameField: at(0.267, 0.507),
  toolsTab: at(0.082, 0.82),
  toolsGotIt: at(0.5, 0.461),
  fullScreen: at(0.5, 0.625),  // Tools > Screen, once the panel's first note is read
};

const { check, failures } = checker();

const files = (page) => page.evaluate(() => Module.FS.readdir("/userdata").filter((f) => f[0] !== "."));
const hasSlot = (list, n) => list.includes(`save_slot_${n}.dat`) && list.includes(`save_slot_${n}.png`);

async function openGame(context, url, firstRun) {
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log("page error: " + e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.granulFrames > 30, null, { timeout: 90000 });
  // The first run's welcome, on the first page of an origin.
  if (firstRun) {
    await page.mouse.click(PLACES.welcomeButton.x, PLACES.welcomeButton.y);
    await page.waitForTimeout(600);
  }
  return page;
}

// Slot n through the save panel, as a player saves; resolves once the game has written its files
// (not waiting for the copy into the browser's storage).
async function saveSlot(page, n) {
  await page.mouse.click(PLACES.quickSave.x, PLACES.quickSave.y);
  await page.waitForTimeout(600);
  await page.mouse.click(PLACES.slotButton[n].x, PLACES.slotButton[n].y);
  await page.waitForTimeout(600);
  await page.mouse.click(PLACES.confirmYes.x, PLACES.confirmYes.y);
  await page.waitForFunction((k) => Module.FS.readdir("/userdata").includes(`save_slot_${k}.dat`), n, {
    timeout: 20000,
    polling: 5,
  }).catch(() => {});
}

// The sand above the interface, as in the game's browser test.
const sandOnScreen = async (page, name) => sandIn(keptPicture(await page.screenshot(), shots, name));

const flushed = (page, n) => page.waitForFunction((k) => Module.granulFlushes > k, n, { timeout: 20000 }).catch(() => {});

// A static server that sends no headers of its own.
function plainServer(folder = site) {
  return new Promise((done, fail) => {
    const child = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    child.on("error", fail);
    child.stdout.on("data", (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) done({ port: Number(m[1]), close: () => child.kill() });
    });
  });
}

const browser = await chromium.launch(launchOptions(findChromium()));
const server = await startServer(site, 0, "127.0.0.1");
const url = `http://127.0.0.1:${server.address().port}/?seed=7`;
try {
  // ---- two tabs, one origin ----
  {
    const context = await browser.newContext({ viewport: { width: W, height: H } });
    // A record as earlier pages stored one (emscripten's IDBFS: database "/userdata", version 21,
    // store FILE_DATA keyed by path, a timestamp index), there before this page first runs.
    const blank = await context.newPage();
    await blank.goto(new URL("strings.js", url).href);
    await blank.evaluate(() => new Promise((done, fail) => {
      const req = indexedDB.open("/userdata", 21);
      req.onupgradeneeded = () => req.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
      req.onerror = () => fail(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(["FILE_DATA"], "readwrite");
        tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array([7, 1, 2, 3]) },
                                         "/userdata/save_slot_9.dat");
        tx.oncomplete = () => done();
        tx.onerror = () => fail(tx.error);
      };
    }));
    await blank.close();
    const a = await openGame(context, url, true);
    const old = await a.evaluate(() => Array.from(Module.FS.readFile("/userdata/save_slot_9.dat")).join(","));
    check(old === "7,1,2,3", `a file stored as earlier pages stored it is there for the game (${old})`);
    const b = await openGame(context, url, false);
    let n = await b.evaluate(() => Module.granulFlushes);
    await saveSlot(b, 2);
    await flushed(b, n);
    // Tab A never loaded slot 2 from storage: its copy must not remove it.
    n = await a.evaluate(() => Module.granulFlushes);
    await saveSlot(a, 1);
    await flushed(a, n);
    await a.waitForTimeout(300);
    check(hasSlot(await files(a), 2), "tab A was told of tab B's slot 2 and holds it too");
    await a.close();
    await b.close();
    const c = await openGame(context, url, false);
    const kept = await files(c);
    check(hasSlot(kept, 1) && hasSlot(kept, 2), `a new tab finds both tabs' slots (${kept.join(", ")})`);
    await context.close();
  }

  // ---- a page closed right after a save ----
  {
    const context = await browser.newContext({ viewport: { width: W, height: H } });
    const page = await openGame(context, url, true);
    await saveSlot(page, 1);
    const written = await page.evaluate(() => Module.FS.stat("/userdata/save_slot_1.dat").size);
    // A file the game writes as the page goes (as at the lifecycle's "background" notice), with
    // no copy asked for: the page's own pagehide copy keeps it.
    await page.evaluate(() => Module.FS.writeFile("/userdata/last_words.txt", "bye"));
    await page.close({ runBeforeUnload: true });
    const again = await openGame(context, url, false);
    const size = await again.evaluate(() => {
      try {
        return Module.FS.stat("/userdata/save_slot_1.dat").size;
      } catch {
        return -1;
      }
    });
    check(size === written && hasSlot(await files(again), 1),
          `a page closed as soon as its save was written keeps it (${written} bytes written, ${size} read back)`);
    check((await files(again)).includes("last_words.txt"), "and so is a file written as the page closed");
    await context.close();
  }

  // ---- the world is there when the player comes back ----
  {
    const context = await browser.newContext({ viewport: { width: W, height: H } });
    const page = await openGame(context, url, true);
    // A heap poured low over the floor (sand is the chosen material), left to settle.
    await page.mouse.move(W * 0.2, H * 0.6);
    await page.mouse.down();
    for (let i = 1; i <= 20; i++) await page.mouse.move(W * (0.2 + 0.6 * i / 20), H * 0.6);
    await page.mouse.up();
    await page.waitForTimeout(4000);
    const played = await sandOnScreen(page, "autosave-1-played");
    // Closed without a save: the page's pagehide tells the game, which keeps the world.
    await page.close({ runBeforeUnload: true });
    const back = await openGame(context, url, false);
    await back.waitForTimeout(1500);
    const kept = await sandOnScreen(back, "autosave-2-back");
    const list = await files(back);
    check(list.includes("autosave.dat") && !list.some((f) => f.startsWith("save_slot_")),
          `the world was kept in its own file, not a slot (${list.join(", ")})`);
    check(played.count > 400 && Math.abs(kept.count - played.count) < played.count * 0.1 &&
            Math.abs(kept.meanY - played.meanY) < 4,
          `the page opened again shows the world it was closed on (${played.count} sand pixels at mean height ` +
            `${played.meanY.toFixed(0)}, then ${kept.count} at ${kept.meanY.toFixed(0)})`);
    await context.close();
  }

  // ---- typing on a phone ----
  {
    const context = await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true, isMobile: true });
    let page = await openGame(context, url, true);
    await page.touchscreen.tap(PLACES.labTab.x, PLACES.labTab.y);
    await page.waitForTimeout(700);
    await page.touchscreen.tap(PLACES.labGotIt.x, PLACES.labGotIt.y);
    await page.waitForTimeout(500);
    await page.touchscreen.tap(PLACES.labNameField.x, PLACES.labNameField.y);
    await page.waitForTimeout(500);
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    check(focused === "keyboard", `tapping the lab's name field focuses the page's text field (${focused})`);
    await page.keyboard.type("Magmx");
    await page.keyboard.press("Backspace");
    await page.keyboard.type("a");
    await page.keyboard.press("Enter");
    await page.waitForTimeout(700);
    writeFileSync(join(shots, "6-lab-name.png"), await page.screenshot());
    const name = await page.evaluate(() => {
      try {
        return JSON.parse(new TextDecoder().decode(Module.FS.readFile("/userdata/lab_state.json"))).data[0].name;
      } catch (e) {
        return String(e);
      }
    });
    check(name === "Magma", `typed, corrected and submitted, the name is the lab's ("${name}")`);
    const after = await page.evaluate(() => document.activeElement && document.activeElement.id);
    check(after !== "keyboard", `Enter puts the keyboard away (focus on "${after}")`);

    // Full screen from the Tools panel (a page of its own: the lab's tutorial holds the other).
    page = await openGame(context, url, false);
    await page.touchscreen.tap(PLACES.toolsTab.x, PLACES.toolsTab.y);
    await page.waitForTimeout(700);
    await page.touchscreen.tap(PLACES.toolsGotIt.x, PLACES.toolsGotIt.y);
    await page.waitForTimeout(700);
    writeFileSync(join(shots, "6b-tools.png"), await page.screenshot());
    await page.touchscreen.tap(PLACES.fullScreen.x, PLACES.fullScreen.y);
    await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 5000 }).catch(() => {});
    const full = await page.evaluate(() => ({ full: !!document.fullscreenElement, lock: typeof Module.granulLock }));
    check(full.full && full.lock === "function", `Tools > Full screen puts the page in full screen, where the orientation is locked (${JSON.stringify(full)})`);
    await context.close();
  }

  // ---- a phone's back while the lab tutorial runs ----
  {
    const context = await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    page.on("pageerror", (e) => console.log("page error: " + e.message));
    // A page before the game's in the tab's history: where a back press the game does not want goes.
    const before = new URL("strings.js", url).href;
    await page.goto(before);
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.granulFrames > 30, null, { timeout: 90000 });
    await page.touchscreen.tap(PLACES.welcomeButton.x, PLACES.welcomeButton.y);
    await page.waitForTimeout(600);
    const dark = async (name) => {
      const png = keptPicture(await page.screenshot(), shots, name);
      let sum = 0, n = 0;
      for (let y = 0; y < PLAYFIELD_BOTTOM; y += 2)
        for (let x = 0; x < png.width; x += 2, n++) {
          const i = (y * png.width + x) * 4;
          sum += png.data[i] + png.data[i + 1] + png.data[i + 2];
        }
      return sum / n / 3;
    };
    const open = await dark("9-back-1-game");
    await page.touchscreen.tap(PLACES.labTab.x, PLACES.labTab.y);
    const held = await page.waitForFunction(() => Module.granulBackWanted && history.state && history.state.granulBack, null,
                                            { timeout: 5000 }).then(() => true, () => false);
    await page.waitForTimeout(700);
    const dimmed = await dark("9-back-2-tutorial");
    check(held, "the lab tutorial running, the page holds a history entry of its own for back");
    // Escapes the page sends the game: one a back press, none for the page's own step back.
    const frames = await page.evaluate(() => {
      const ccall = Module.ccall;
      window.escapesSent = 0;
      Module.ccall = (name, ret, types, args) => {
        if (name === "granul_web_typed" && args[1] === 27) window.escapesSent++;
        return ccall(name, ret, types, args);
      };
      return Module.granulFrames;
    });
    await page.goBack();
    const left = await page.waitForFunction(() => window.Module && !Module.granulBackWanted && !(history.state && history.state.granulBack), null,
                                            { timeout: 5000 }).then(() => true, () => false);
    await page.waitForTimeout(700);
    const after = await dark("9-back-3-left");
    const still = await page.evaluate((n) => ({ url: location.href, running: !!window.Module && Module.granulFrames > n + 10 }), frames);
    check(left && still.url === url && still.running,
          `back leaves the tutorial, not the page (game still running ${still.running}, at ${still.url})`);
    check(dimmed < open * 0.5 && Math.abs(after - open) < open * 0.2,
          `the dim goes with it (mean brightness ${open.toFixed(0)}, ${dimmed.toFixed(0)} dimmed, ${after.toFixed(0)} after)`);
    // Started again (it was left, not finished), it holds back again.
    await page.touchscreen.tap(PLACES.labTab.x, PLACES.labTab.y);
    const again = await page.waitForFunction(() => Module.granulBackWanted && history.state && history.state.granulBack, null,
                                             { timeout: 5000 }).then(() => true, () => false);
    await page.goBack();
    const leftAgain = await page.waitForFunction(() => window.Module && !Module.granulBackWanted && !(history.state && history.state.granulBack),
                                                 null, { timeout: 5000 }).then(() => true, () => false);
    await page.waitForTimeout(300);
    const sent = await page.evaluate(() => window.escapesSent);
    check(again && leftAgain && page.url() === url && sent === 2,
          `a second tutorial is left by back the same way, one Escape a press (${sent} for two)`);
    // With nothing for back to close, it is the browser's again: the page does not trap the player.
    await page.goBack();
    await page.waitForTimeout(500);
    check(page.url() === before, `with no tutorial back leaves the game as usual (now at ${page.url()})`);
    await context.close();
  }

  // ---- a plain static server: the service worker, then offline ----
  {
    const plain = await plainServer();
    const base = `http://127.0.0.1:${plain.port}/`;
    const context = await browser.newContext({ viewport: { width: W, height: H } });
    const page = await openGame(context, base + "?seed=7", false);
    const state = await page.evaluate(async () => ({
      isolated: self.crossOriginIsolated,
      controlled: !!navigator.serviceWorker.controller,
      caches: await caches.keys(),
      hash: granulBuild.hash,
    }));
    check(state.isolated && state.controlled, `from a server without headers the worker isolates the page (isolated ${state.isolated}, controlled ${state.controlled})`);
    check(state.caches.length === 1 && state.caches[0] === "granul-" + state.hash, `one cache, named after the build (${state.caches.join(", ")})`);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const m = await (await fetch(link.href)).json();
      const sizes = [];
      for (const icon of m.icons || []) {
        const img = new Image();
        img.src = new URL(icon.src, link.href).href;
        await img.decode();
        sizes.push(`${icon.sizes}:${img.naturalWidth}x${img.naturalHeight}`);
      }
      return { ...m, sizes };
    });
    const iconsOk = ["192x192:192x192", "512x512:512x512"].every((s) => manifest.sizes.includes(s));
    check(manifest.name && manifest.short_name && manifest.start_url && manifest.theme_color &&
          ["fullscreen", "standalone"].includes(manifest.display) && iconsOk,
          `the manifest names the game, its start, display and icons (${manifest.sizes.join(", ")})`);
    const other = await context.newPage();
    await other.goto(base + "probe.html?quick");
    const title = await other.title();
    check(title !== (await page.title()), `the worker answers another page of the folder with that page ("${title}")`);
    await other.close();
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.granulFrames > 30, null, { timeout: 60000 }).catch(() => {});
    const offline = await page.evaluate(() => ({ frames: window.Module ? Module.granulFrames : 0, isolated: self.crossOriginIsolated }));
    check(offline.frames > 30 && offline.isolated, `offline, a reload plays the world (${offline.frames} frames, isolated ${offline.isolated})`);
    writeFileSync(join(shots, "7-offline.png"), await page.screenshot());
    await context.close();

    // No worker allowed: the page explains, and the explanation stays.
    const blocked = await browser.newContext({ viewport: { width: W, height: H }, serviceWorkers: "block" });
    const bp = await blocked.newPage();
    await bp.goto(base);
    await bp.waitForTimeout(3000);
    const shown = await bp.evaluate(() => ({ text: document.getElementById("loader-text").textContent, game: !!window.Module && !!Module.calledRun }));
    check(/service worker/.test(shown.text) && !shown.game, `without a worker the page says why it cannot start ("${shown.text.slice(0, 60)}…")`);
    await blocked.close();
    plain.close();
  }

  // ---- a new build on the same host replaces the old one whole ----
  {
    // The same build under another hash stands in for the next one: its files renamed, the page
    // and the worker rewritten to match.
    const tmp = mkdtempSync(join(tmpdir(), "granul-builds-"));
    const oldHash = JSON.parse(/granulBuild = (\{.*?\});/.exec(readFileSync(join(site, "index.html"), "utf8"))[1]).hash;
    const newHash = "0123456789ab";
    const next = join(tmp, "next");
    cpSync(site, next, { recursive: true });
    for (const f of readdirSync(next)) {
      if (f.includes(oldHash)) renameSync(join(next, f), join(next, f.replace(oldHash, newHash)));
      if (/^(index\.html|sw\.js)(\.gz|\.br)?$/.test(f)) rmSync(join(next, f));
    }
    for (const f of ["index.html", "sw.js"])
      writeFileSync(join(next, f), readFileSync(join(site, f), "utf8").replaceAll(oldHash, newHash));
    symlinkSync(site, join(tmp, "live"));
    const plain = await plainServer(join(tmp, "live", "."));
    const base = `http://127.0.0.1:${plain.port}/`;
    const context = await browser.newContext({ viewport: { width: W, height: H } });
    let page = await openGame(context, base, false);
    const first = await page.evaluate(() => granulBuild.hash);
    rmSync(join(tmp, "live"));
    symlinkSync(next, join(tmp, "live"));
    // A page open at the switch keeps its build while the next one installs beside it.
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.granulFrames > 30, null, { timeout: 90000 });
    const during = await page.evaluate(() => granulBuild.hash);
    await page.waitForFunction(async (h) => (await caches.keys()).includes("granul-" + h), newHash, { timeout: 60000, polling: 200 })
      .catch(() => {});
    await page.close();
    // The next visit, once the browser has let the waiting worker take over.
    await new Promise((d) => setTimeout(d, 2000));
    page = await openGame(context, base, false);
    const after = await page.evaluate(async () => ({ hash: granulBuild.hash, caches: await caches.keys(), isolated: self.crossOriginIsolated }));
    check(first === oldHash && during === oldHash, `an open page keeps its build while the next installs (${first}, then ${during})`);
    check(after.hash === newHash && after.isolated && after.caches.join() === "granul-" + newHash,
          `once no page of it is open the new build takes over and the old cache is gone (${after.hash}; ${after.caches.join(", ")})`);
    await context.close();
    plain.close();
    rmSync(tmp, { recursive: true, force: true });
  }
} finally {
  await browser.close();
}

// ---- plain http at an address that is not this computer's loopback name ----
{
  const mapped = await chromium.launch({
    ...launchOptions(findChromium()),
    args: [...launchOptions(findChromium()).args, "--host-resolver-rules=MAP granul.test 127.0.0.1"],
  });
  try {
    const page = await (await mapped.newContext({ viewport: { width: W, height: H } })).newPage();
    await page.goto(`http://granul.test:${server.address().port}/`);
    await page.waitForTimeout(3000);
    const text = await page.evaluate(() => document.getElementById("loader-text").textContent);
    const visible = await page.evaluate(() => getComputedStyle(document.getElementById("loader")).display !== "none");
    writeFileSync(join(shots, "8-insecure.png"), await page.screenshot());
    check(visible && /https/.test(text) && /localhost/.test(text), `over plain http elsewhere the page says to use https or localhost ("${text.slice(0, 60)}…")`);
  } finally {
    await mapped.close();
  }
}
server.close();
console.log(failures() ? `page test: ${failures()} check(s) failed; screenshots in ${shots}` : "page test: passed");
process.exit(failures() ? 1 : 0);
