// What the browser tests share: the portrait phone page they open, the places of the controls
// every test taps, the sand they look for in screenshots and how they report their checks.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { PNG } from "pngjs";

// A portrait phone. The interface is laid out on a 1080-point-wide page, so at this width every
// point is 0.375 pixels and the places below stay where they are for this size.
export const W = 405, H = 720;
export const at = (fx, fy) => ({ x: Math.round(W * fx), y: Math.round(H * fy) });
export const COMMON_PLACES = {
  welcomeButton: at(0.5, 0.708),   // "Let's play!" of the first run's welcome
  quickSave: at(0.931, 0.886),     // the floppy of the quick actions
  slot1Button: at(0.304, 0.592),   // slot 1's "Save / Load"
  confirmYes: at(0.38, 0.5625),    // "Yes" of the save question
};
export const PLAYFIELD_BOTTOM = Math.round(H * 0.79);  // the interface starts below

// One line a check; the count of failed ones decides the exit status.
export function checker(prefix = "") {
  let failures = 0;
  return {
    check(ok, what) {
      console.log(`${ok ? "ok  " : "FAIL"} ${prefix}${what}`);
      if (!ok) failures++;
    },
    failures: () => failures,
  };
}

// A screenshot's bytes kept as `name`.png in `dir` and read as a picture.
export function keptPicture(bytes, dir, name) {
  writeFileSync(join(dir, name + ".png"), bytes);
  return PNG.sync.read(Buffer.from(bytes));
}

export const pixel = (png, x, y) => {
  const i = (y * png.width + x) * 4;
  return [png.data[i], png.data[i + 1], png.data[i + 2]];
};

// Pale yellow grains (the sand's colours), told apart from white sparks and the dark sky.
export const isSand = ([r, g, b]) => r > 200 && g > 180 && b > 110 && b < 235 && r - b > 18;

// The sand pixels between two rows (the playfield by default) and their mean row.
export function sandIn(png, y0 = 0, y1 = PLAYFIELD_BOTTOM) {
  let count = 0, sumY = 0;
  for (let y = y0; y < y1; y++)
    for (let x = 0; x < png.width; x++)
      if (isSand(pixel(png, x, y))) {
        count++;
        sumY += y;
      }
  return { count, meanY: count ? sumY / count : 0 };
}
