#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/gfx/shader_material.h"
#include "engine/text/font.h"
#include "granul/material.h"

constexpr int MAX_VISUAL_SPARKS = 1500;
constexpr float SPARK_DRAW_LIFE = 0.2f;  // a spark is drawn while its life is above this
constexpr int PALETTE_ROWS = 3;

// A rising firework rocket.
struct FireworkRocket {
  float x = 0.0f;
  float y = 0.0f;
  float target_y = 0.0f;  // the row at which it bursts
  Color color{};
};

// Sparks, rockets and what the frame hands to the render shader.
struct RenderState {
  // The spark ring: parallel arrays, allocated at start-up with every life 0 (under sim_mutex).
  std::vector<float> vs_x, vs_y, vs_vx, vs_vy, vs_life;
  std::vector<Color> vs_color;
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
  // The drawn width of each NPC emoji at the overlay's size in its font (main thread only):
  // measured once, not for every NPC of every frame.
  std::unordered_map<std::string, float> _emoji_widths;
  std::shared_ptr<engine::Font> _emoji_widths_font;  // held, so no other font takes its address
  float _emoji_widths_size = 0.0f;
};
