// The paint's state: the background layer as a whole (made for the grid, emptied by the reset,
// written into a stored world and brought back from one) and the brush's settings.
#include <algorithm>

#include "granul/paint/paint.h"
#include "granul/sim/world.h"

// Keeps the background image in step with the world's grid and converts it to and from one 32-bit
// word per cell for storage. Code that changes pixels also marks the image dirty or asks for a
// redraw. The brush settings live in the same state, and _brush turns them into a fresh brush at
// each call.
Paint::Paint(const World& world) : world_(world) {}

void Paint::_make_background() { state_.background_img = engine::Image(world_.grid_width, world_.grid_height); }

void Paint::_fit_background() {
  if (state_.background_img.width != world_.grid_width || state_.background_img.height != world_.grid_height)
    _make_background();
}

void Paint::_set_background_pixel(int x, int y, const std::uint8_t rgba[4]) {
  std::copy_n(rgba, 4, state_.background_img.at(x, y));
  state_.background_dirty = true;
}

// Zeroes the bytes in place, so the image keeps its size and every pixel becomes transparent.
void Paint::_clear_paint() {
  std::fill(state_.background_img.pixels.begin(), state_.background_img.pixels.end(), std::uint8_t{0});
  _request_background_redraw();
}

std::vector<std::int32_t> Paint::_stored_background() const {
  const std::size_t n = static_cast<std::size_t>(world_.grid_width) * world_.grid_height;
  std::vector<std::int32_t> out(n, 0);
  // An image that does not match the grid is stored as all zeros, so the result has one word per
  // cell in either case.
  if (state_.background_img.pixels.size() != n * 4) return out;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = state_.background_img.pixels.data() + i * 4;
    // Red goes lowest and alpha highest: opaque red, bytes 255, 0, 0, 255, becomes 0xFF0000FF,
    // which is negative as a signed word.
    out[i] = static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                       std::uint32_t{p[3]} << 24);
  }
  return out;
}

// Grid pixel (x, y) takes stored word (x + dx, y + dy), and words must hold width * height
// entries. The bounds keep both sides in range: an 80-row store in a 100-row grid with dy = -20
// fills rows 20 to 99, row 20 from stored row 0.
void Paint::_place_stored_background(const std::vector<std::int32_t>& words, int width, int height, int dx, int dy) {
  const int W = world_.grid_width, H = world_.grid_height;
  _fit_background();
  engine::Image& img = state_.background_img;
  const int y0 = std::max(0, -dy), y1 = std::min(H, height - dy);
  const int x0 = std::max(0, -dx), x1 = std::min(W, width - dx);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const auto p = static_cast<std::uint32_t>(words[static_cast<std::size_t>(y + dy) * width + (x + dx)]);
      if ((p >> 24) == 0) continue;  // transparent: the new pixel stays as it is
      std::uint8_t* px = img.at(x, y);
      px[0] = static_cast<std::uint8_t>(p & 255);
      px[1] = static_cast<std::uint8_t>((p >> 8) & 255);
      px[2] = static_cast<std::uint8_t>((p >> 16) & 255);
      px[3] = static_cast<std::uint8_t>(p >> 24);
    }
  _request_background_redraw();
}

void Paint::_add_recent_paint_color(Color c) {
  auto& list = state_.recent_paint_colors;
  // Removing the colour first means a repeated pick moves it to the front: A, B, C becomes C, A, B
  // after picking C.
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  list.insert(list.begin(), c);
  while (list.size() > PAINT_RECENT_COUNT) list.pop_back();
  _update_paint_recent_ui();
}

// Takes an index into the diameters, not a diameter: 9 is clamped to 5, the brush of 25 cells.
void Paint::_set_paint_brush_size(int index) {
  state_.paint_brush_radius_idx = std::clamp(index, 0, static_cast<int>(PAINT_DIAMETERS.size()) - 1);
}

PaintBrush Paint::_brush() const {
  return PaintBrush(state_.paint_mode == 1 ? PaintLayer::Background : PaintLayer::Elements, paint_brush_diameter(),
                    state_.selected_paint_color);
}
