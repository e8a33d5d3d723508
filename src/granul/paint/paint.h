#pragma once
// Paint: the background layer and the paint brush's settings (size, colour, layer, the recent
// colours, whether the tool is taken up), held privately. The rest of the game reads and changes
// them through the operations below; the element paint words stay the world's
// (World::_set_cell_paint). Its panel and the colour pop-up reach the rest of the game through
// `ui` (paint/paint_hooks.h), which the game wires.
#include <cstdint>
#include <functional>
#include <vector>

#include "granul/material.h"
#include "granul/paint/paint_brush.h"
#include "granul/paint/paint_hooks.h"
#include "granul/paint/paint_state.h"

class World;
struct PaintRig;

namespace engine::ui {
class Control;
}

class Paint {
 public:
  // The world whose playfield the layers cover; it must outlive the paint.
  explicit Paint(const World& world);
  Paint(const Paint&) = delete;
  Paint& operator=(const Paint&) = delete;

  PaintHooks ui;

  // ---- The background layer (paint/paint_layers.cpp) ----
  // grid_width x grid_height RGBA bytes, transparent where nothing is painted.
  const engine::Image& background_img() const { return state_.background_img; }
  // Start-up and a new grid: a transparent layer of the grid's size.
  void _make_background();
  // A layer of the grid's size, made anew (transparent) only when it has another size.
  void _fit_background();
  // One pixel of the layer, which must be inside it; the picture uploads it again.
  void _set_background_pixel(int x, int y, const std::uint8_t rgba[4]);
  // The layer's pixels changed: the picture uploads it again.
  void _request_background_redraw() { state_.background_dirty = true; }
  bool background_dirty() const { return state_.background_dirty.load(); }
  // The picture's question, any thread: was a redraw asked for since it last asked? The request
  // is taken with the answer.
  bool _take_background_redraw() { return state_.background_dirty.exchange(false); }
  // The reset: transparent (the element paint goes with the world's cells).
  void _clear_paint();
  // A stored layer, width x height words of RGBA bytes (each pixel read as a little-endian
  // word): the stored pixel (x + dx, y + dy) over (x, y) where both exist, unless transparent.
  // A layer of another size than the grid is stored as all 0.
  std::vector<std::int32_t> _stored_background() const;
  void _place_stored_background(const std::vector<std::int32_t>& words, int width, int height, int dx, int dy);

  // ---- The paint brush's settings ----
  bool is_paint_tool_active() const { return state_.is_paint_tool_active; }
  // The paint panel opened: the brush paints colours instead of pouring.
  void _take_up_paint_tool() { state_.is_paint_tool_active = true; }
  // A material was chosen or another panel opened: the brush pours again.
  void _leave_paint_tool() { state_.is_paint_tool_active = false; }
  // 0 the elements, 1 the background; anything else is taken as the nearer of the two.
  int paint_mode() const { return state_.paint_mode; }
  void _set_paint_mode(int mode) { state_.paint_mode = mode <= 0 ? 0 : 1; }
  // Transparent black is the eraser.
  Color selected_paint_color() const { return state_.selected_paint_color; }
  void _set_paint_color(Color c) { state_.selected_paint_color = c; }
  // Most recent first, at most PAINT_RECENT_COUNT; a colour already there moves to the front.
  const std::vector<Color>& recent_paint_colors() const { return state_.recent_paint_colors; }
  void _add_recent_paint_color(Color c);
  // The paint brush's size, an index into PAINT_DIAMETERS (clamped to it).
  int paint_brush_radius_idx() const { return state_.paint_brush_radius_idx; }
  void _set_paint_brush_size(int index);
  int paint_brush_diameter() const { return PAINT_DIAMETERS[static_cast<std::size_t>(state_.paint_brush_radius_idx)]; }
  // The brush the settings make: the chosen layer, diameter and colour.
  PaintBrush _brush() const;

  // ---- The panel's content (paint/paint_panel.cpp) ----
  // The layer buttons, swatches, free colour, recent colours with the eraser and the brush size,
  // into the panel's column.
  void _fill_paint_panel(engine::ui::Control* column);
  void _update_paint_recent_ui();
  void _update_paint_slider_grabber();

  // ---- The colour pop-up (paint/color_popup.cpp), shared with the lab ----
  // A colour picker over the dimmed screen; `changed` follows every move, `closed` gets the last colour.
  void _open_color_popup(Color initial, std::function<void(Color)> changed, std::function<void(Color)> closed);
  // Escape or a phone's back: closes an open pop-up as its button does; false when none is open.
  bool _close_color_popup_by_key();

 private:
  const World& world_;
  PaintState state_;
  friend struct PaintRig;
};
