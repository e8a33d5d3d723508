/*
 * Turns the grid into an RGBA image on the processor, one pixel per cell. compose_world_picture
 * gathers each cell's frame bytes, background pixel and paint word and passes them with the
 * palette to compose_cell_pixel, which settles the cell's colour. compose_screen_picture flattens
 * that image onto an opaque colour and enlarges it. Both only read the render state, so the frame
 * bytes must be built beforehand for sparks and rockets to appear.
 */
#include "granul/render/cell_composition.h"

#include <algorithm>
#include <cmath>

#include "granul/render/render.h"
#include "granul/sim/world.h"

namespace {
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Rgba8 compose_cell_pixel(Rgba8 cell, Rgba8 background, std::int32_t paint, std::span<const std::uint8_t> palette) {
  // Byte 2 is tested first because it decides what the others mean: in a literal pixel bytes 0 and
  // 1 are red and green, not an id.
  if (cell[2] != 0) {
    // A literal colour (spark or rocket) over the background, its byte 3 as opacity.
    const int a = cell[3];
    const int ba = background[3];
    // With a = 128 over an opaque background this is 128 x 255 + 255 x 127 = 65025, so red 200
    // over red 0 becomes 6528000 / 65025, rounded to 100.
    const int out_a255 = a * 255 + ba * (255 - a);  // alpha x 255 x 255
    // Both layers are fully transparent, and the division below would be by zero.
    if (out_a255 == 0) return {0, 0, 0, 0};
    Rgba8 out{};
    for (int c = 0; c < 3; ++c) {
      const int num = cell[c] * a * 255 + background[c] * ba * (255 - a);
      out[c] = static_cast<std::uint8_t>((num + out_a255 / 2) / out_a255);
    }
    out[3] = static_cast<std::uint8_t>((out_a255 + 127) / 255);
    return out;
  }
  const int id = cell[0] | (cell[1] << 8);
  if (id == 0) return background;
  if (paint != 0) {
    const auto p = static_cast<std::uint32_t>(paint);
    return {static_cast<std::uint8_t>(p & 255), static_cast<std::uint8_t>((p >> 8) & 255),
            static_cast<std::uint8_t>((p >> 16) & 255), static_cast<std::uint8_t>(p >> 24)};
  }
  // The variant picks the palette row; a value other than 1 or 2 falls back to row 0.
  const int row = cell[3] == 1 ? 1 : cell[3] == 2 ? 2 : 0;
  if (id >= MATERIAL_COUNT) return {0, 0, 0, 0};  // beyond the palette: nothing to show
  const std::size_t at = (static_cast<std::size_t>(row) * MATERIAL_COUNT + id) * 4;
  if (at + 4 > palette.size()) return {0, 0, 0, 0};
  return {palette[at], palette[at + 1], palette[at + 2], palette[at + 3]};
}

void build_palette_bytes(const World& g, std::vector<std::uint8_t>& out) {
  out.assign(static_cast<std::size_t>(MATERIAL_COUNT) * PALETTE_ROWS * 4, 0);
  const std::array<const std::array<Color, MATERIAL_COUNT>*, PALETTE_ROWS> rows = {&g.mat_colors_1, &g.mat_colors_2,
                                                                                   &g.mat_colors_3};
  for (int r = 0; r < PALETTE_ROWS; ++r)
    for (int id = 0; id < MATERIAL_COUNT; ++id) {
      const Color& c = (*rows[static_cast<std::size_t>(r)])[static_cast<std::size_t>(id)];
      std::uint8_t* px = out.data() + (static_cast<std::size_t>(r) * MATERIAL_COUNT + id) * 4;
      px[0] = to_byte(c.r);
      px[1] = to_byte(c.g);
      px[2] = to_byte(c.b);
      px[3] = to_byte(c.a);
    }
}

engine::Image Render::compose_world_picture() const {
  const World& g = world_;
  engine::Image img(g.grid_width, g.grid_height);
  std::vector<std::uint8_t> palette;
  const std::vector<std::uint8_t>* pal = &state_.palette_bytes;
  // Before the first sync there is no stored palette, so a local one is built and this const
  // method leaves the state alone.
  if (pal->empty()) {
    build_palette_bytes(g, palette);
    pal = &palette;
  }
  const std::size_t n = static_cast<std::size_t>(g.grid_width) * g.grid_height;
  // Without a frame of the grid's size the cell words are unpacked instead, low byte first: the
  // same layout, but no sparks or rockets.
  const bool have_frame = state_.frame_bytes.size() == n * 4;
  const engine::Image& background_img = view_->paint_background();
  const bool have_bg = background_img.width == g.grid_width && background_img.height == g.grid_height;
  for (std::size_t i = 0; i < n; ++i) {
    Rgba8 cell{};
    if (have_frame) {
      std::copy_n(state_.frame_bytes.data() + i * 4, 4, cell.begin());
    } else {
      const auto w = static_cast<std::uint32_t>(g.cells[i]);
      cell = {static_cast<std::uint8_t>(w & 255), static_cast<std::uint8_t>((w >> 8) & 255),
              static_cast<std::uint8_t>((w >> 16) & 255), static_cast<std::uint8_t>(w >> 24)};
    }
    Rgba8 bg{0, 0, 0, 0};
    if (have_bg) std::copy_n(background_img.pixels.data() + i * 4, 4, bg.begin());
    const Rgba8 px = compose_cell_pixel(cell, bg, i < g.cell_paint_colors.size() ? g.cell_paint_colors[i] : 0, *pal);
    std::copy(px.begin(), px.end(), img.pixels.begin() + static_cast<std::ptrdiff_t>(i * 4));
  }
  return img;
}

engine::Image Render::compose_screen_picture(int scale, std::array<float, 3> clear_rgb) const {
  scale = std::clamp(scale, 1, 64);
  const engine::Image cells = compose_world_picture();
  engine::Image out(cells.width * scale, cells.height * scale);
  for (int y = 0; y < cells.height; ++y)
    for (int x = 0; x < cells.width; ++x) {
      const std::uint8_t* p = cells.at(x, y);
      // Straight alpha: a weights the cell's colour and 1 - a the clear colour, so a pixel of
      // alpha 0 shows the clear colour alone.
      const float a = p[3] / 255.0f;
      std::uint8_t o[4];
      for (int c = 0; c < 3; ++c)
        o[c] = to_byte(p[c] / 255.0f * a + clear_rgb[static_cast<std::size_t>(c)] * (1.0f - a));
      o[3] = 255;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) std::copy_n(o, 4, out.at(x * scale + dx, y * scale + dy));
    }
  return out;
}
