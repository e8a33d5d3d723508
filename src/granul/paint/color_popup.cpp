// The colour picker pop-up shared by the paint panel and the lab: a dimmed screen with the
// picker in the middle; a tap outside it, its button or Escape (a phone's back) closes it.
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

using namespace engine::ui;

void GranulGrid::_open_color_popup(Color initial, std::function<void(Color)> changed,
                                   std::function<void(Color)> closed) {
  if (!control_alive(hud.ui_root())) return;
  if (Control* old = hud.ui_root()->find("ColorPopup")) old->queue_free();
  const float s = static_cast<float>(_get_ui_scale());
  auto* popup = hud.ui_root()->add<Control>("ColorPopup");
  popup->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  popup->mouse_filter = MouseFilter::IGNORE;
  auto* dim = popup->add<Panel>("ColorPopupDim");
  dim->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  dim->style = _flat_style({0, 0, 0, 0.45f}, {0, 0, 0, 0}, 0, 0);
  dim->mouse_filter = MouseFilter::STOP;

  auto* box = popup->add<PanelContainer>("ColorPopupBox");
  box->style = _flat_style({0.12f, 0.12f, 0.16f, 0.98f}, {0.5f, 0.5f, 0.6f, 1}, 2, 12 * s);
  box->content_margin = 12 * s;
  box->set_anchors_preset(AnchorPreset::CENTER);
  const engine::Vec2 view = _viewport_size();
  const float w = std::min(340 * s, view.x - 20), h = std::min(380 * s, view.y - 20);
  box->set_offsets(-w / 2, -h / 2, w / 2, h / 2);
  auto* column = box->add<VBox>("ColorPopupColumn");
  column->separation = 10 * s;
  auto* picker = column->add<ColorPicker>("ColorPopupPicker");
  picker->size_flags_vertical = SIZE_EXPAND_FILL;
  picker->set_color({initial.r, initial.g, initial.b, initial.a});
  auto* ok = column->add<Button>("ColorPopupOk", "OK");
  ok->font = _get_safe_font();
  ok->font_size = 22 * s;
  ok->custom_minimum_size = {0, 50 * s};

  // The colour last reported is the one the pop-up closes with.
  auto last = std::make_shared<Color>(initial);
  auto shared_closed = std::make_shared<std::function<void(Color)>>(std::move(closed));
  auto close = [popup, last, shared_closed] {
    if (!control_alive(popup)) return;
    popup->queue_free();
    if (*shared_closed) (*shared_closed)(*last);
  };
  picker->color_changed.connect([last, changed = std::move(changed)](engine::Rgba c) {
    *last = Color{c.r, c.g, c.b, c.a};
    if (changed) changed(*last);
  });
  ok->pressed.connect([this, close] {
    _play_action_sound("ui_click");
    close();
  });
  dim->gui_input.connect([close](const PointerEvent& e) {
    if (e.kind == PointerKind::DOWN) close();
  });
}

bool GranulGrid::_close_color_popup_by_key() {
  if (!control_alive(hud.ui_root())) return false;
  Control* popup = hud.ui_root()->find("ColorPopup");
  if (!control_alive(popup)) return false;
  // As its button does: the pop-up closes with the colour last chosen.
  auto* ok = dynamic_cast<Button*>(popup->find("ColorPopupOk"));
  if (!ok) return false;
  ok->pressed.emit();
  return true;
}
