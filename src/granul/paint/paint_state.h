#pragma once
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/gfx/image.h"
#include "granul/material.h"

constexpr std::array<int, 6> PAINT_DIAMETERS = {1, 3, 5, 10, 15, 25};
constexpr std::size_t PAINT_RECENT_COUNT = 6;

// The element paint word: red in the lowest byte, alpha in the highest, worked out in unsigned
// arithmetic (an opaque colour fills all 32 bits). 0 is no paint.
constexpr std::uint8_t paint_channel(float v) {
  return static_cast<std::uint8_t>((v <= 0.0f ? 0.0f : v >= 1.0f ? 1.0f : v) * 255.0f + 0.5f);
}
constexpr std::uint32_t pack_paint_color(const Color& c) {
  return static_cast<std::uint32_t>(paint_channel(c.r)) | static_cast<std::uint32_t>(paint_channel(c.g)) << 8 |
         static_cast<std::uint32_t>(paint_channel(c.b)) << 16 | static_cast<std::uint32_t>(paint_channel(c.a)) << 24;
}
constexpr Color unpack_paint_color(std::uint32_t w) {
  return Color{static_cast<float>(w & 255u) / 255.0f, static_cast<float>((w >> 8) & 255u) / 255.0f,
               static_cast<float>((w >> 16) & 255u) / 255.0f, static_cast<float>(w >> 24) / 255.0f};
}

// The background layer and the paint brush's settings: Paint's private state (paint/paint.h).
// The element paint layer is the world's (cell_paint_colors, one word per cell).
struct PaintState {
  engine::Image background_img;  // grid_width x grid_height, transparent where nothing is painted
  std::atomic<bool> background_dirty{false};
  Color selected_paint_color{1.0f, 1.0f, 1.0f, 1.0f};  // transparent black is the eraser
  int paint_mode = 0;                                  // 0 the elements, 1 the background
  // Most recent first.
  std::vector<Color> recent_paint_colors{Color{1, 1, 1, 1}, Color{0, 0, 0, 1}, Color::hex(0xBEBEBE),
                                         Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}};
  int paint_brush_radius_idx = 2;
  bool is_paint_tool_active = false;
};
