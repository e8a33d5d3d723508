// The two paint brushes: one disc of radius diameter / 2 on the background layer or on the
// placed elements. Both reach only the playfield.
#include <algorithm>
#include <cmath>

#include "granul/granul_grid.h"
#include "granul/sim/cell_access.h"

namespace {
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

template <class Fn>
void for_disc(const GranulGrid& g, int cx, int cy, int diameter, Fn fn) {
  const double r = diameter / 2.0;
  const int big_r = static_cast<int>(std::ceil(r));
  for (int y = cy - big_r; y <= cy + big_r; ++y)
    for (int x = cx - big_r; x <= cx + big_r; ++x) {
      if (!g._in_playfield(x, y)) continue;
      const double dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= r * r) fn(x, y);
    }
}
}  // namespace

void GranulGrid::_paint_background_circle(int cx, int cy, int diameter, Color color) {
  if (background_img.width != grid_width || background_img.height != grid_height)
    background_img = engine::Image(grid_width, grid_height);
  const std::uint8_t px[4] = {to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)};
  for_disc(*this, cx, cy, diameter, [&](int x, int y) {
    std::copy_n(px, 4, background_img.at(x, y));
    _request_background_redraw();
  });
}

void GranulGrid::_paint_elements_circle(int cx, int cy, int diameter, Color color) {
  // Stored bit for bit in the signed layer the renderer uploads as RGBA bytes.
  const auto word = static_cast<std::int32_t>(pack_paint_color(color));
  for_disc(*this, cx, cy, diameter, [&](int x, int y) {
    const std::size_t idx = static_cast<std::size_t>(y) * grid_width + x;
    if (cell_id(cell_load(cells, idx)) == 0) return;
    _set_cell_paint(x, y, word);
  });
}
