#pragma once
#include <array>
#include <atomic>

#include "engine/gfx/image.h"
#include "granul/material.h"

constexpr std::array<int, 6> PAINT_DIAMETERS = {1, 3, 5, 10, 15, 25};

// The background and element paint layers and the paint brush.
struct PaintState {
  engine::Image background_img;  // grid_width x grid_height, transparent where nothing is painted
  std::atomic<bool> background_dirty{false};
  Color selected_paint_color{1.0f, 1.0f, 1.0f, 1.0f};
  int paint_mode = 0;  // 0 the elements, 1 the background
  int paint_brush_radius_idx = 2;
  bool is_paint_tool_active = false;
};
