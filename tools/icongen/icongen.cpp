// icongen: draws the game's application icon as PNG files at the usual sizes.
//
//   icongen OUT_DIR      writes OUT_DIR/granul_<N>.png for N in 16 24 32 48 64 128 192 256 512
//
// The picture is the game itself in 16 x 16 cells: a dusk sky, a stream of sand falling on a
// mound, a pool of water beside it and a spark of fire above. Each size samples the cell map
// with 4 x 4 supersampling, so small sizes stay crisp and large ones keep the pixel look; the
// corners are rounded with an anti-aliased mask.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/gfx/image.h"

namespace {

constexpr int CELLS = 16;

struct Rgb {
  double r, g, b;
};

Rgb hex(std::uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

// A fixed hash so the grains' shades never change between runs.
std::uint32_t hash(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

int mound_top(int x) {
  // A pile peaking under the stream, rows counted from the top.
  const double d = x - 6.5;
  const double height = 7.5 - d * d / 5.0;
  return CELLS - static_cast<int>(std::lround(std::max(height, 1.0)));
}

Rgb cell_colour(int x, int y) {
  const Rgb sand[3] = {hex(0xFFF0A8), hex(0xF2D36B), hex(0xD9B24E)};
  const Rgb water[2] = {hex(0x3F8FE0), hex(0x2E74C8)};
  const Rgb sky_top = hex(0x1A1B3A), sky_bottom = hex(0x3B2F5C);
  if (y >= mound_top(x)) return sand[hash(x, y) % 3];
  // Water fills the hollow to the right of the mound.
  if (x >= 11 && y >= 12) return water[(x + y) % 2];
  // The falling stream: every other cell of the two middle columns, offset between them.
  if (y >= 1 && y < mound_top(6) && ((x == 6 && y % 2 == 0) || (x == 7 && y % 2 == 1))) return sand[(x + y) % 2];
  // A spark of fire and its glow.
  if (x == 12 && y == 3) return hex(0xFFE45C);
  if ((x == 11 || x == 13) && y == 3) return hex(0xFF8A2A);
  if (x == 12 && (y == 2 || y == 4)) return hex(0xFF8A2A);
  const double t = y / double(CELLS - 1);
  return {sky_top.r + (sky_bottom.r - sky_top.r) * t, sky_top.g + (sky_bottom.g - sky_top.g) * t,
          sky_top.b + (sky_bottom.b - sky_top.b) * t};
}

// Coverage of the rounded square at a point in icon units (0..1 on each axis).
double inside(double u, double v) {
  const double r = 0.18;
  const double cx = std::clamp(u, r, 1.0 - r), cy = std::clamp(v, r, 1.0 - r);
  return std::hypot(u - cx, v - cy) <= r ? 1.0 : 0.0;
}

engine::Image draw(int size) {
  engine::Image img(size, size);
  constexpr int SS = 4;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < SS; ++sy)
        for (int sx = 0; sx < SS; ++sx) {
          const double u = (px + (sx + 0.5) / SS) / size, v = (py + (sy + 0.5) / SS) / size;
          const double cover = inside(u, v);
          if (cover <= 0) continue;
          const Rgb c = cell_colour(std::min(CELLS - 1, int(u * CELLS)), std::min(CELLS - 1, int(v * CELLS)));
          r += c.r * cover;
          g += c.g * cover;
          b += c.b * cover;
          a += cover;
        }
      std::uint8_t* p = img.at(px, py);
      const double n = SS * SS;
      // Colour is stored straight (not premultiplied): divide by the covered share.
      p[0] = a > 0 ? static_cast<std::uint8_t>(std::lround(255 * r / a)) : 0;
      p[1] = a > 0 ? static_cast<std::uint8_t>(std::lround(255 * g / a)) : 0;
      p[2] = a > 0 ? static_cast<std::uint8_t>(std::lround(255 * b / a)) : 0;
      p[3] = static_cast<std::uint8_t>(std::lround(255 * a / n));
    }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icongen OUT_DIR\n");
    return 2;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 192, 256, 512}) {
    const std::string path = std::string(argv[1]) + "/granul_" + std::to_string(size) + ".png";
    if (!engine::save_png(draw(size), path)) return 1;
  }
  return 0;
}
