// The two paint brushes: one disc of radius diameter / 2 on the background layer or on the
// placed elements. Both reach only the playfield.
#include "granul/paint/paint_brush.h"

#include <algorithm>
#include <cmath>

#include "granul/granul_grid.h"
#include "granul/sim/cell_access.h"

namespace {
// Stamps a colour on the cells around a point: apply picks the layer, for_disc walks the square
// around the centre and passes on the cells inside both playfield and circle, and a lambda writes
// them. The colour replaces what was there without blending, so a fully transparent one erases.
// Press, drag and the grid's two circle functions all end in apply.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// With diameter 3, r * r is 2.25, so corners at squared distance 2 count and the disc is a full 3
// x 3 block; with 5 the limit is 6.25 and the corners at 8 fall away.
template <class Fn>
void for_disc(const World& g, int cx, int cy, int diameter, Fn fn) {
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

void PaintBrush::apply(World& world, PaintState& paint, int cx, int cy) const {
  if (layer_ == PaintLayer::Background) {
    // A size mismatch swaps in a new image and drops what was painted at the old size; the disc's
    // coordinates fit the image only after this.
    if (paint.background_img.width != world.grid_width || paint.background_img.height != world.grid_height)
      paint.background_img = engine::Image(world.grid_width, world.grid_height);
    const std::uint8_t px[4] = {to_byte(color_.r), to_byte(color_.g), to_byte(color_.b), to_byte(color_.a)};
    for_disc(world, cx, cy, diameter_, [&](int x, int y) {
      std::copy_n(px, 4, paint.background_img.at(x, y));
      paint.background_dirty = true;
    });
    return;
  }
  // Stored bit for bit in the signed layer the renderer uploads as RGBA bytes.
  const auto word = static_cast<std::int32_t>(pack_paint_color(color_));
  for_disc(world, cx, cy, diameter_, [&](int x, int y) {
    const std::size_t idx = static_cast<std::size_t>(y) * world.grid_width + x;
    // Cells with id 0 are passed over, so a stroke across a gap leaves no paint there.
    if (cell_id(cell_load(world.cells, idx)) == 0) return;
    world._set_cell_paint(x, y, word);
  });
}

void PaintBrush::press(const WorldToolContext& at, int x, int y) { apply(*at.game, *at.game, x, y); }

void PaintBrush::drag(const WorldToolContext& at, int x, int y) { apply(*at.game, *at.game, x, y); }

void GranulGrid::_paint_background_circle(int cx, int cy, int diameter, Color color) {
  PaintBrush(PaintLayer::Background, diameter, color).apply(*this, *this, cx, cy);
}

void GranulGrid::_paint_elements_circle(int cx, int cy, int diameter, Color color) {
  PaintBrush(PaintLayer::Elements, diameter, color).apply(*this, *this, cx, cy);
}
