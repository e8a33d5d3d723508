// Runs the world probe natively and in chromium on the same machine, case by case: one thread
// must grow the same world from the same seed in both builds (the hashes), and the step costs
// are printed side by side. Exits non-zero when a one-thread hash differs.
//
//   node web/test/probe_compare.mjs --native build/tools/world_probe [--site build-web/site]
//        [--quick] [--json FILE]
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { cpus } from "node:os";
import { resolve } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "../serve.mjs";
import { findChromium, launchOptions } from "./chromium.mjs";
import { option } from "../options.mjs";

const native = resolve(option("--native", "build/tools/world_probe"));
const site = resolve(option("--site", "build-web/site"));
const quick = process.argv.includes("--quick");
const all = String(cpus().length);

// The same-world checks run on every call; the timings only without --quick.
const cases = [
  { scene: "mixed", size: "135x191", threads: "1", steps: "300", rounds: "1" },
  { scene: "mixed", size: "480x270", threads: "1", steps: "200", rounds: "1" },
  { scene: "sand_rain", size: "480x270", threads: "1", steps: "100", rounds: "1" },
];
if (!quick)
  for (const size of ["135x191", "480x270", "1024x1024"])
    for (const scene of ["sand_rain", "ocean"])
      for (const threads of ["1", all])
        cases.push({ scene, size, threads, steps: size === "1024x1024" ? "40" : "200", rounds: "3" });

const toArgs = (c) => Object.entries(c).flatMap(([k, v]) => ["--" + k, v]);

const server = await startServer(site, 0, "127.0.0.1");
const base = `http://127.0.0.1:${server.address().port}/probe.html`;
const browser = await chromium.launch(launchOptions(findChromium()));
const rows = [];
let mismatches = 0;
try {
  const page = await browser.newPage();
  for (const c of cases) {
    const here = JSON.parse(execFileSync(native, toArgs(c), { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim().split("\n").pop());
    await page.goto(base + "?" + new URLSearchParams(c).toString());
    await page.waitForFunction(() => window.probeExit !== undefined, null, { timeout: 600000 });
    const text = await page.evaluate(() => document.getElementById("out").textContent);
    const line = text.trim().split("\n").filter((l) => l.startsWith("{")).pop();
    if (!line) throw new Error("the browser's probe printed no result: " + text);
    const web = JSON.parse(line);
    const same = here.hash === web.hash;
    if (c.threads === "1" && !same) mismatches++;
    rows.push({ ...c, native_us: here.step_us, web_us: web.step_us, ratio: web.step_us / here.step_us, same });
    console.log(
      `${c.scene.padEnd(9)} ${c.size.padEnd(9)} ${c.threads.padStart(2)} threads: native ${here.step_us} us, ` +
        `browser ${web.step_us} us (${(web.step_us / here.step_us).toFixed(2)}x), ` +
        (same ? "same world" : c.threads === "1" ? "ANOTHER WORLD" : "other world (threads race)"),
    );
  }
  // The game itself: its demonstration scene on a portrait phone page, frames a second over ten
  // seconds and the processor's work per frame, one thread and all of them.
  if (!quick) {
    const game = `http://127.0.0.1:${server.address().port}/`;
    for (const threads of ["1", all]) {
      const p = await browser.newPage({ viewport: { width: 405, height: 720 } });
      await p.goto(`${game}?demo&seed=7&threads=${threads}`);
      await p.waitForFunction(() => window.Module && Module.granulFrames > 60, null, { timeout: 60000 });
      const a = await p.evaluate(() => [Module.granulFrames, performance.now()]);
      await p.waitForTimeout(10000);
      const b = await p.evaluate(() => [Module.granulFrames, performance.now(), Module.granulFrameMs]);
      const fps = ((b[0] - a[0]) * 1000) / (b[1] - a[1]);
      rows.push({ game: "demo", threads, fps, frame_ms: b[2] });
      console.log(`game demo ${threads.padStart(2)} threads: ${fps.toFixed(1)} frames a second, ${b[2].toFixed(2)} ms of work a frame`);
      await p.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
const json = option("--json", "");
if (json) writeFileSync(json, JSON.stringify(rows, null, 2));
console.log(mismatches ? `probe: ${mismatches} one-thread world(s) differ` : "probe: one seed, one world in both builds");
process.exit(mismatches ? 1 : 0);
