#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/gfx/shader_material.h"
#include "granul/material.h"

constexpr int MAX_VISUAL_SPARKS = 1500;
constexpr float SPARK_DRAW_LIFE = 0.2f;  // a spark is drawn while its life is above this
constexpr int PALETTE_ROWS = 3;

// A colour channel as a byte, as std::lround of the scaled channel rounds it, without the library
// call: for 0 <= x < 256 the fraction x - trunc(x) is exact, so halves round up as lround does.
inline std::uint8_t literal_byte(float v) {
  const float x = std::clamp(v, 0.0f, 1.0f) * 255.0f;
  if (!(x >= 0.0f)) return 0;  // NaN, which lround turns into 0 too
  const int whole = static_cast<int>(x);
  return static_cast<std::uint8_t>(x - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

// A literal pixel's colour bytes, alpha 0: byte 2 (blue) is never 0, so the shader knows it is
// a colour, not a cell.
inline std::uint32_t literal_colour(const Color& c) {
  return static_cast<std::uint32_t>(literal_byte(c.r)) | static_cast<std::uint32_t>(literal_byte(c.g)) << 8 |
         static_cast<std::uint32_t>(literal_byte(std::max(c.b, 0.02f))) << 16;
}

// A rising firework rocket.
struct FireworkRocket {
  float x = 0.0f;
  float y = 0.0f;
  float target_y = 0.0f;  // the row at which it bursts
  Color color{};
};

// Sparks, rockets and what the frame hands to the render shader: the picture's own (Render,
// render/render.h), reached by hand only through RenderRig.
struct RenderState {
  // The spark ring: parallel arrays, allocated at start-up with every life 0 (under sim_mutex).
  std::vector<float> vs_x, vs_y, vs_vx, vs_vy, vs_life;
  std::vector<Color> vs_color;
  // Each spark's colour as the frame image writes it (bytes red, green, blue; alpha 0), worked
  // out when the spark is added: only the alpha follows its life.
  std::vector<std::uint32_t> vs_literal;
  int vs_ptr = 0;
  std::atomic<bool> _sparks_ever_added{false};

  std::vector<FireworkRocket> active_fireworks;  // under sim_mutex

  // The frame image: 4 bytes per cell, rebuilt every frame.
  std::vector<std::uint8_t> frame_bytes;
  std::vector<std::uint8_t> palette_bytes;  // MATERIAL_COUNT x 3 RGBA
  std::unique_ptr<engine::Texture> cell_texture;
  std::unique_ptr<engine::Texture> charge_texture;
  std::unique_ptr<engine::Texture> background_texture;
  std::unique_ptr<engine::Texture> element_paint_texture;
  std::unique_ptr<engine::Texture> palette_texture;
  engine::ShaderMaterial render_material;
  bool display_has_material = false;
  // Without a usable render shader: the processor's composition of each frame, shown as a
  // plain colour image so the world stays visible.
  std::unique_ptr<engine::Texture> unshaded_texture;
  // The display rectangle of the world node, in world pixels.
  engine::Rect display_rect{};
  // The overlay pass runs on the next draw.
  bool _overlay_requested = false;
};
