// The paint panel: the layer to paint, 24 swatches, a free colour, the recent colours with the
// eraser, and the brush size.
#include <algorithm>
#include <array>
#include <cmath>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
// Builds the paint button and its panel once, then keeps the row of recent colours current by
// rebuilding it. The controls' handlers write the selected colour, the layer and the brush index
// into the grid's shared paint settings. Choosing a colour ends in _update_paint_recent_ui, which
// finds the row by its registered name and draws the ring from the selected colour, so the
// selection must be set before the rebuild.
constexpr std::array<std::uint32_t, 24> PAINT_SWATCHES = {0xffffff, 0x616161, 0x000000, 0xFF0000, 0xFF4C00, 0xFF8800,
                                                          0xFFE900, 0xE1FF00, 0xA5FF00, 0x55FF00, 0x00FF61, 0x00FFC3,
                                                          0x00EEFF, 0x00BFFF, 0x0083FF, 0x005DFF, 0x003cff, 0x4c00ff,
                                                          0xA900FF, 0xDD00FF, 0xFF00C3, 0xFF0083, 0xFF79A1, 0xFFA579};
const Rgba RING{0.2f, 0.6f, 1.0f, 1};

Rgba rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

// The scale is read once here and baked into the sizes and styles set below, so a later change of
// scale reaches these controls only if they are built again.
void GranulGrid::_setup_paint_ui() {
  const float s = static_cast<float>(_get_ui_scale());
  auto font = _get_safe_font();

  auto* btn = _create_vertical_category_btn("\xF0\x9F\x8E\xA8", "paint");  // 🎨
  btn->name = "PaintBtn";
  _style_category_btn(btn, {0.2f, 0.2f, 0.15f, 1}, {0.6f, 0.6f, 0.3f, 1});
  // Ownership of the button passes to the box here; btn remains a plain pointer for the
  // registration and the handler below.
  hud.action_hbox()->add_child(std::unique_ptr<Control>(btn));
  _register_ui("paint_btn", btn);
  btn->pressed.connect([this] { _on_paint_btn_pressed(); });

  const engine::Vec2 view = _viewport_size();
  hud.paint_panel() = _create_category_panel("PaintPanel", "paint", 540, view.x > view.y ? 570 : 680,
                                       {0.15f, 0.15f, 0.05f, 0.95f}, {0.6f, 0.6f, 0.3f, 1}, 2, "paint_v");
  if (auto* title = hud.paint_panel()->find_as<Label>("PaintPanelTitle")) title->font_color = {1.0f, 0.9f, 0.3f, 1};
  auto* scroll = _add_panel_scroll(hud.paint_panel(), "PaintScroll", "PaintVBox", 15);
  // Without the scroll area the panel stays empty, and the recent row and the slider are never
  // registered.
  if (!scroll) return;
  Control* column = scroll->find("PaintVBox");

  // Mode row.
  auto* modes = column->add<HBox>("PaintModes");
  modes->alignment = BoxAlign::CENTER;
  modes->separation = 20 * s;
  const engine::StyleBox mode_off = _flat_style({0.12f, 0.12f, 0.15f, 0.8f}, {0.3f, 0.3f, 0.4f, 1}, 1, 12 * s);
  engine::StyleBox mode_on = _flat_style({0.2f, 0.5f, 1.0f, 1}, {0.5f, 0.8f, 1.0f, 1}, 0, 12 * s);
  // The lit style has no border except this one, a bar along the bottom edge.
  mode_on.border_bottom = 4 * s;
  std::array<Button*, 2> mode_buttons{};
  for (int mode = 0; mode < 2; ++mode) {
    auto* b = modes->add<Button>(mode == 0 ? "PaintModeElements" : "PaintModeBackground",
                                 _tr(mode == 0 ? "paint_elements" : "paint_background"));
    b->font = font;
    b->font_size = 22 * s;
    b->toggle_mode = true;
    b->button_pressed = paint_mode == mode;
    b->custom_minimum_size = {0, 50 * s};
    b->content_margin = 12 * s;
    b->style_normal = mode_off;
    b->style_hover = b->style_pressed = mode_on;
    mode_buttons[static_cast<std::size_t>(mode)] = b;
  }
  // A second pass, because each handler needs the pointers to both buttons, and the second button
  // does not exist while the first is being made. The partner is 1 - mode: 0 pairs with 1 and 1
  // with 0.
  for (int mode = 0; mode < 2; ++mode) {
    Button* self = mode_buttons[static_cast<std::size_t>(mode)];
    Button* other = mode_buttons[static_cast<std::size_t>(1 - mode)];
    self->pressed.connect([this, mode, self, other] {
      _play_action_sound("ui_click");
      paint_mode = mode;
      // Both states are set outright, so pressing the mode already chosen leaves it lit instead of
      // toggling it off.
      self->button_pressed = true;
      other->button_pressed = false;
    });
  }

  // Swatches.
  auto* grid = column->add<GridContainer>("PaintSwatches");
  grid->columns = 6;
  grid->h_separation = grid->v_separation = 10 * s;
  grid->size_flags_horizontal = SIZE_SHRINK_CENTER;
  for (std::size_t i = 0; i < PAINT_SWATCHES.size(); ++i) {
    const Color c = Color::hex(PAINT_SWATCHES[i]);
    auto* sw = grid->add<Button>("PaintSwatch" + std::to_string(i));
    sw->custom_minimum_size = {70 * s, 70 * s};
    sw->set_all_styles(_flat_style(rgba(c), {0, 0, 0, 0}, 0, 10 * s));
    sw->pressed.connect([this, c] {
      _play_action_sound("ui_click");
      // Selected before it joins the recent list, so the rebuild that follows puts the ring on the
      // new first entry.
      selected_paint_color = c;
      _update_paint_recent_ui();
      _add_recent_paint_color(c);
    });
  }

  // The free colour.
  auto* custom = column->add<Button>("PaintColorPicker", _tr("paint_custom_color"));
  custom->font = font;
  custom->font_size = 20 * s;
  custom->custom_minimum_size = {300 * s, 50 * s};
  custom->size_flags_horizontal = SIZE_SHRINK_CENTER;
  custom->set_all_styles(_flat_style({0.25f, 0.25f, 0.18f, 1}, {0.6f, 0.6f, 0.3f, 1}, 1, 10 * s));
  custom->pressed.connect([this] {
    _play_action_sound("ui_click");
    // With the eraser selected the alpha is 0, so the pop-up starts from opaque white; otherwise
    // it starts from the current colour.
    const Color start = selected_paint_color.a > 0 ? selected_paint_color : Color{1, 1, 1, 1};
    // Selecting and remembering are separate callbacks: the first may run many times over without
    // pushing older colours out of the recent list.
    _open_color_popup(
        start,
        [this](Color c) {
          selected_paint_color = c;
          _update_paint_recent_ui();
        },
        [this](Color c) { _add_recent_paint_color(c); });
  });

  // Recent colours and the eraser.
  auto* recent = column->add<HBox>("PaintRecent");
  recent->alignment = BoxAlign::CENTER;
  recent->separation = 15 * s;
  // Must come before the update at the end of this function, which looks the row up by this key
  // and returns early when it finds nothing.
  _register_ui("paint_recent_colors", recent);

  // Brush size.
  auto* brush = column->add<VBox>("PaintBrushBlock");
  brush->separation = 5 * s;
  auto* brush_label = brush->add<Label>("PaintBrushLabel");
  brush_label->font = font;
  brush_label->font_size = 20 * s;
  brush_label->horizontal_alignment = HAlign::CENTER;
  const int idx = std::clamp(paint_brush_radius_idx, 0, static_cast<int>(PAINT_DIAMETERS.size()) - 1);
  brush_label->text = _tr("brush") + ": " + std::to_string(PAINT_DIAMETERS[static_cast<std::size_t>(idx)]);
  auto* slider = brush->add<Slider>("PaintBrushSlider");
  // The slider runs over the indexes 0 to 5 of the diameters, not over the diameters: position 2
  // shows 5 and position 5 shows 25.
  slider->min_value = 0;
  slider->max_value = static_cast<double>(PAINT_DIAMETERS.size() - 1);
  slider->step = 1;
  // Set without the signal, since showing the stored size is not a change: no click and no
  // settings write should come of it.
  slider->set_value_no_signal(idx);
  slider->custom_minimum_size = {400 * s, 40 * s};
  slider->size_flags_horizontal = SIZE_SHRINK_CENTER;
  slider->track_color = {0.3f, 0.3f, 0.3f, 1};
  _register_ui("paint_brush_slider", slider);
  slider->value_changed.connect([this, brush_label](double v) {
    _play_action_sound("ui_click");
    // Rounded before the cast, because a cast alone would cut 2.9999 down to 2; the clamp then
    // keeps the index inside the table for the label's lookup.
    paint_brush_radius_idx =
        std::clamp(static_cast<int>(std::lround(v)), 0, static_cast<int>(PAINT_DIAMETERS.size()) - 1);
    if (control_alive(brush_label))
      brush_label->text =
          _tr("brush") + ": " + std::to_string(PAINT_DIAMETERS[static_cast<std::size_t>(paint_brush_radius_idx)]);
    _save_tool_settings();
    _update_paint_slider_grabber();
  });

  _update_paint_recent_ui();
}

void GranulGrid::_on_paint_btn_pressed() {
  _toggle_category_panel(hud.paint_panel());
  // The toggle may just have closed the panel; then the brush material, the highlights and the
  // reminder are left as they are.
  if (!control_alive(hud.paint_panel()) || !hud.paint_panel()->visible) return;
  _show_menu_reminder("paint", hud.paint_panel()->find("PaintVBox"), "TUTORIAL_STEP_6");
  // No menu entry is chosen while painting, so the brush places nothing.
  _set_brush_material(-1);
  _update_material_highlights();
  _update_paint_recent_ui();
}

// The list holds at most six colours: a new one added to a full list pushes out the oldest, while
// a repeated one only moves to the front.
void GranulGrid::_add_recent_paint_color(Color c) {
  auto& list = recent_paint_colors;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  list.insert(list.begin(), c);
  while (list.size() > PAINT_RECENT_COUNT) list.pop_back();
  _update_paint_recent_ui();
}

// Throws away the row's buttons and makes new ones from the current list and selection. Does
// nothing before the row is registered, so it can be called at any stage of the setup.
void GranulGrid::_update_paint_recent_ui() {
  auto* row = _ui("paint_recent_colors");
  if (!row) return;
  // Queued, not destroyed at once: the press that asked for this may come from one of them.
  for (Control* c : [&] {
         // The pointers are copied out first, so the loop does not depend on the row's own list
         // while its children are being queued for removal.
         std::vector<Control*> v;
         for (const auto& ch : row->children()) v.push_back(ch.get());
         return v;
       }())
    c->queue_free();
  const float s = static_cast<float>(_get_ui_scale());
  // Colours are compared as packed bytes, so two that differ by less than a byte step count as the
  // same and both get the ring.
  const std::uint32_t selected = pack_paint_color(selected_paint_color);
  // Any alpha that rounds to byte 0 counts as the eraser, whatever the other channels hold; no
  // recent colour is ringed then.
  const bool eraser = paint_channel(selected_paint_color.a) == 0;
  auto look = [&](Rgba bg, bool ringed) {
    // The radius of 30 is half the buttons' side of 60, which makes them round.
    engine::StyleBox b = _flat_style(bg, RING, ringed ? 8 : 0, 30 * s);
    return b;
  };
  // Stops one short of the list's limit: five colours are shown and the sixth place in the row
  // goes to the eraser.
  for (std::size_t i = 0; i + 1 < PAINT_RECENT_COUNT; ++i) {
    if (i >= recent_paint_colors.size()) break;
    const Color c = recent_paint_colors[i];
    auto* b = row->add<Button>("PaintRecent" + std::to_string(i));
    b->custom_minimum_size = {60 * s, 60 * s};
    b->set_all_styles(look(rgba(c), !eraser && pack_paint_color(c) == selected));
    b->pressed.connect([this, c] {
      _play_action_sound("ui_click");
      // Only selects and does not reorder the list, so the buttons keep their places under the
      // pointer.
      selected_paint_color = c;
      _update_paint_recent_ui();
    });
  }
  auto* rubber = row->add<Button>("PaintEraser", "\xF0\x9F\xA7\xBC");  // 🧼
  rubber->font = _get_safe_font();
  rubber->font_size = 30 * s;
  rubber->content_margin = 0;
  rubber->custom_minimum_size = {60 * s, 60 * s};
  rubber->set_all_styles(look({0.1f, 0.1f, 0.12f, 1}, eraser));
  rubber->pressed.connect([this] {
    _play_action_sound("ui_click");
    // Transparent black packs to 0, the word for no paint, and it is not added to the recent
    // colours.
    selected_paint_color = Color{0, 0, 0, 0};
    _update_paint_recent_ui();
  });
}

void GranulGrid::_update_paint_slider_grabber() { _update_paint_recent_ui(); }
