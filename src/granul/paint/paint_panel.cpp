// The paint panel: the layer to paint, 24 swatches, a free colour, the recent colours with the
// eraser, and the brush size.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/containers.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets.h"
#include "granul/paint/paint.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
constexpr std::array<std::uint32_t, 24> PAINT_SWATCHES = {0xffffff, 0x616161, 0x000000, 0xFF0000, 0xFF4C00, 0xFF8800,
                                                          0xFFE900, 0xE1FF00, 0xA5FF00, 0x55FF00, 0x00FF61, 0x00FFC3,
                                                          0x00EEFF, 0x00BFFF, 0x0083FF, 0x005DFF, 0x003cff, 0x4c00ff,
                                                          0xA900FF, 0xDD00FF, 0xFF00C3, 0xFF0083, 0xFF79A1, 0xFFA579};
const Rgba RING{0.2f, 0.6f, 1.0f, 1};

Rgba rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

void Paint::_fill_paint_panel(Control* column) {
  if (!control_alive(column)) return;
  const float s = static_cast<float>(ui.ui_scale());
  auto font = ui.font();

  // Mode row.
  auto* modes = column->add<HBox>("PaintModes");
  modes->alignment = BoxAlign::CENTER;
  modes->separation = 20 * s;
  const engine::StyleBox mode_off = ui.flat_style({0.12f, 0.12f, 0.15f, 0.8f}, {0.3f, 0.3f, 0.4f, 1}, 1, 12 * s);
  engine::StyleBox mode_on = ui.flat_style({0.2f, 0.5f, 1.0f, 1}, {0.5f, 0.8f, 1.0f, 1}, 0, 12 * s);
  mode_on.border_bottom = 4 * s;
  std::array<Button*, 2> mode_buttons{};
  for (int mode = 0; mode < 2; ++mode) {
    auto* b = modes->add<Button>(mode == 0 ? "PaintModeElements" : "PaintModeBackground",
                                 ui.tr(mode == 0 ? "paint_elements" : "paint_background"));
    b->font = font;
    b->font_size = 22 * s;
    b->toggle_mode = true;
    b->button_pressed = state_.paint_mode == mode;
    b->custom_minimum_size = {0, 50 * s};
    b->content_margin = 12 * s;
    b->style_normal = mode_off;
    b->style_hover = b->style_pressed = mode_on;
    mode_buttons[static_cast<std::size_t>(mode)] = b;
  }
  for (int mode = 0; mode < 2; ++mode) {
    Button* self = mode_buttons[static_cast<std::size_t>(mode)];
    Button* other = mode_buttons[static_cast<std::size_t>(1 - mode)];
    self->pressed.connect([this, mode, self, other] {
      ui.click();
      _set_paint_mode(mode);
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
    sw->set_all_styles(ui.flat_style(rgba(c), {0, 0, 0, 0}, 0, 10 * s));
    sw->pressed.connect([this, c] {
      ui.click();
      _set_paint_color(c);
      _update_paint_recent_ui();
      _add_recent_paint_color(c);
    });
  }

  // The free colour.
  auto* custom = column->add<Button>("PaintColorPicker", ui.tr("paint_custom_color"));
  custom->font = font;
  custom->font_size = 20 * s;
  custom->custom_minimum_size = {300 * s, 50 * s};
  custom->size_flags_horizontal = SIZE_SHRINK_CENTER;
  custom->set_all_styles(ui.flat_style({0.25f, 0.25f, 0.18f, 1}, {0.6f, 0.6f, 0.3f, 1}, 1, 10 * s));
  custom->pressed.connect([this] {
    ui.click();
    const Color start = state_.selected_paint_color.a > 0 ? state_.selected_paint_color : Color{1, 1, 1, 1};
    _open_color_popup(
        start,
        [this](Color c) {
          _set_paint_color(c);
          _update_paint_recent_ui();
        },
        [this](Color c) { _add_recent_paint_color(c); });
  });

  // Recent colours and the eraser.
  auto* recent = column->add<HBox>("PaintRecent");
  recent->alignment = BoxAlign::CENTER;
  recent->separation = 15 * s;
  ui.register_ui("paint_recent_colors", recent);

  // Brush size.
  auto* brush = column->add<VBox>("PaintBrushBlock");
  brush->separation = 5 * s;
  auto* brush_label = brush->add<Label>("PaintBrushLabel");
  brush_label->font = font;
  brush_label->font_size = 20 * s;
  brush_label->horizontal_alignment = HAlign::CENTER;
  const int idx = state_.paint_brush_radius_idx;
  brush_label->text = ui.tr("brush") + ": " + std::to_string(paint_brush_diameter());
  auto* slider = brush->add<Slider>("PaintBrushSlider");
  slider->min_value = 0;
  slider->max_value = static_cast<double>(PAINT_DIAMETERS.size() - 1);
  slider->step = 1;
  slider->set_value_no_signal(idx);
  slider->custom_minimum_size = {400 * s, 40 * s};
  slider->size_flags_horizontal = SIZE_SHRINK_CENTER;
  slider->track_color = {0.3f, 0.3f, 0.3f, 1};
  ui.register_ui("paint_brush_slider", slider);
  slider->value_changed.connect([this, brush_label](double v) {
    ui.click();
    _set_paint_brush_size(static_cast<int>(std::lround(v)));
    if (control_alive(brush_label)) brush_label->text = ui.tr("brush") + ": " + std::to_string(paint_brush_diameter());
    ui.settings_changed();
    _update_paint_slider_grabber();
  });

  _update_paint_recent_ui();
}

void Paint::_update_paint_recent_ui() {
  auto* row = ui.find_ui ? ui.find_ui("paint_recent_colors") : nullptr;
  if (!row) return;
  // Queued, not destroyed at once: the press that asked for this may come from one of them.
  for (Control* c : [&] {
         std::vector<Control*> v;
         for (const auto& ch : row->children()) v.push_back(ch.get());
         return v;
       }())
    c->queue_free();
  const float s = static_cast<float>(ui.ui_scale());
  const std::uint32_t selected = pack_paint_color(state_.selected_paint_color);
  const bool eraser = paint_channel(state_.selected_paint_color.a) == 0;
  auto look = [&](Rgba bg, bool ringed) {
    engine::StyleBox b = ui.flat_style(bg, RING, ringed ? 8 : 0, 30 * s);
    return b;
  };
  for (std::size_t i = 0; i + 1 < PAINT_RECENT_COUNT; ++i) {
    if (i >= state_.recent_paint_colors.size()) break;
    const Color c = state_.recent_paint_colors[i];
    auto* b = row->add<Button>("PaintRecent" + std::to_string(i));
    b->custom_minimum_size = {60 * s, 60 * s};
    b->set_all_styles(look(rgba(c), !eraser && pack_paint_color(c) == selected));
    b->pressed.connect([this, c] {
      ui.click();
      _set_paint_color(c);
      _update_paint_recent_ui();
    });
  }
  auto* rubber = row->add<Button>("PaintEraser", "\xF0\x9F\xA7\xBC");  // 🧼
  rubber->font = ui.font();
  rubber->font_size = 30 * s;
  rubber->content_margin = 0;
  rubber->custom_minimum_size = {60 * s, 60 * s};
  rubber->set_all_styles(look({0.1f, 0.1f, 0.12f, 1}, eraser));
  rubber->pressed.connect([this] {
    ui.click();
    _set_paint_color(Color{0, 0, 0, 0});
    _update_paint_recent_ui();
  });
}

void Paint::_update_paint_slider_grabber() { _update_paint_recent_ui(); }
