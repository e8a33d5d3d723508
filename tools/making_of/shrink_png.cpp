// Shrinks a PNG by a whole factor, averaging each block of pixels (the making-of photos are
// screenshots of the game, far larger than the popup shows them).
//   shrink_png IN.png OUT.png FACTOR
#include <cstdio>
#include <cstdlib>

#include "engine/gfx/image.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: shrink_png IN.png OUT.png FACTOR\n");
    return 2;
  }
  const int k = std::atoi(argv[3]);
  engine::Image in;
  if (k < 1 || !engine::load_png(argv[1], in) || in.width < k || in.height < k) {
    std::fprintf(stderr, "shrink_png: cannot read %s or the factor %s does not fit it\n", argv[1], argv[3]);
    return 1;
  }
  engine::Image out(in.width / k, in.height / k);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int j = 0; j < k; ++j)
          for (int i = 0; i < k; ++i) sum += in.at(x * k + i, y * k + j)[c];
        out.at(x, y)[c] = static_cast<std::uint8_t>((sum + k * k / 2) / (k * k));
      }
  return engine::save_png(out, argv[2]) ? 0 : 1;
}
