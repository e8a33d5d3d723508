// The background layer as a whole: emptied by the reset, written into a stored world and
// brought back from one.
#include <algorithm>

#include "granul/granul_grid.h"

void GranulGrid::_clear_paint() {
  std::fill(background_img.pixels.begin(), background_img.pixels.end(), std::uint8_t{0});
  _request_background_redraw();
}

std::vector<std::int32_t> GranulGrid::_stored_background() const {
  const std::size_t n = static_cast<std::size_t>(grid_width) * grid_height;
  std::vector<std::int32_t> out(n, 0);
  if (background_img.pixels.size() != n * 4) return out;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = background_img.pixels.data() + i * 4;
    out[i] = static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                       std::uint32_t{p[3]} << 24);
  }
  return out;
}

void GranulGrid::_place_stored_background(const std::vector<std::int32_t>& words, int width, int height, int dx,
                                          int dy) {
  const int W = grid_width, H = grid_height;
  const bool fits = background_img.width == W && background_img.height == H;
  if (!fits) background_img = engine::Image(W, H);
  const int y0 = std::max(0, -dy), y1 = std::min(H, height - dy);
  const int x0 = std::max(0, -dx), x1 = std::min(W, width - dx);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto p = static_cast<std::uint32_t>(words[static_cast<std::size_t>(y + dy) * width + (x + dx)]);
      if ((p >> 24) == 0) continue;  // transparent: the new pixel stays as it is
      std::uint8_t* px = background_img.at(x, y);
      px[0] = static_cast<std::uint8_t>(p & 255);
      px[1] = static_cast<std::uint8_t>((p >> 8) & 255);
      px[2] = static_cast<std::uint8_t>((p >> 16) & 255);
      px[3] = static_cast<std::uint8_t>(p >> 24);
    }
  _request_background_redraw();
}
