#pragma once
// The picture: the sparks and rockets, the frame image handed to the render shader with its
// textures and palette, the display rectangle and the overlay pass, held privately. It reads the
// world it is handed and, through RenderView and RenderHooks (render/render_view.h), what it needs
// of the rest of the game; the game connects them (game/render_wiring.cpp). Sparks are added from
// any thread under the world's sim_mutex.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/gfx/image.h"
#include "engine/text/font.h"
#include "granul/material.h"
#include "granul/render/render_state.h"
#include "granul/render/render_view.h"

class World;
struct RenderRig;

class Render {
 public:
  // The world whose cells it shows; it must outlive the picture.
  explicit Render(World& world);
  Render(const Render&) = delete;
  Render& operator=(const Render&) = delete;

  // Once, when the game is put together, before the images are made.
  void _connect(std::unique_ptr<RenderView> view, RenderHooks hooks);

  // ---- Rockets and sparks (render/sparks.cpp); any thread ----
  void _reset_visual_sparks();  // an empty ring of its full size
  // The reset: no rocket of the old world still rises to burst over the empty one.
  void _clear_rockets();
  void _add_spark(float px, float py, float p_vx, float p_vy, Color p_color, float p_life);
  void _launch_firework(int x, int y);
  void _explode_firework(int ex, int ey, Color color);
  // The frame's update, main thread.
  void _update_active_fireworks(double delta);
  void _update_visual_sparks(double delta);

  // ---- The frame image (render/frame_image.cpp) ----
  // Start-up: the cell, charge and paint images with their textures (empty, transparent), the
  // display rectangle of the whole grid. The paint's background layer is made before.
  void _create_render_images();
  // Start-up: palette and the render shader with its four textures bound.
  void _bind_render_shader();
  void _update_texture();
  void _sync_palette_to_shader();
  // The frame's picture in frame_bytes: the cell words, then the sparks and rockets over them.
  void _build_frame_bytes();
  // The frame image as last built (4 bytes a cell) and the palette as last synced
  // (MATERIAL_COUNT x PALETTE_ROWS RGBA; empty before the first sync).
  const std::vector<std::uint8_t>& frame_bytes() const { return state_.frame_bytes; }
  const std::vector<std::uint8_t>& palette_bytes() const { return state_.palette_bytes; }
  // One pixel per cell of the whole grid from the current frame image (sparks and rockets
  // included once _update_texture has run), in straight alpha.
  engine::Image compose_world_picture() const;
  // The picture as the window shows it at zoom 1: each cell scale x scale pixels, composed over
  // the clear colour (opaque).
  engine::Image compose_screen_picture(int scale, std::array<float, 3> clear_rgb) const;

  // ---- The display and the overlay (render/overlay.cpp) ----
  // In world pixels; the tornado's funnel reads it where it stands.
  const engine::Rect& display_rect() const { return state_.display_rect; }
  // The quake's shake moves the picture.
  void _offset_display(float x, float y) {
    state_.display_rect.x = x;
    state_.display_rect.y = y;
  }
  // The overlay pass runs on the next draw (after a world arrived or changed wholesale).
  void _request_overlay() { state_._overlay_requested = true; }
  bool overlay_requested() const { return state_._overlay_requested; }
  void _draw_display(engine::Canvas& canvas);
  void _draw_overlay(engine::Canvas& canvas);

 private:
  World& world_;
  std::unique_ptr<RenderView> view_;
  RenderHooks hooks_;
  RenderState state_;
  // The drawn width of each NPC emoji at the overlay's size in its font (main thread only):
  // measured once, not for every NPC of every frame.
  std::unordered_map<std::string, float> _emoji_widths;
  std::shared_ptr<engine::Font> _emoji_widths_font;  // held, so no other font takes its address
  float _emoji_widths_size = 0.0f;
  friend struct RenderRig;
};
