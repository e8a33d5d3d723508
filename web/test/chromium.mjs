// Which chromium runs the browser test, and how: the CHROMIUM setting, else the first chromium
// on PATH. WebGL 2 comes from SwiftShader, so no GPU is needed.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {}
    }
  throw new Error("no chromium on PATH (scripts/setup-web installs Debian's); or set CHROMIUM");
}

export function launchOptions(executablePath) {
  return {
    executablePath,
    args: [
      "--enable-unsafe-swiftshader",
      "--use-angle=swiftshader",
      // This machine's network is closed: no background calls home, no updates, no sync.
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      "--no-first-run",
    ],
  };
}
