// Whether a point is on the interface, so a press there is not the world's, and the scale every
// interface size is multiplied by.
#include "granul/hud/category_panels.h"
#include "granul/hud/hud.h"

using engine::ui::Control;
using engine::ui::control_alive;

double Hud::_get_ui_scale() const {
  engine::Vec2 v = view_->viewport_size();
  bool landscape = ui_tree() && v.x > v.y;
  return landscape ? UI_SCALE * UI_SCALE_LANDSCAPE_FACTOR : UI_SCALE;
}

float Hud::_get_hud_height() const {
  engine::Vec2 v = view_->viewport_size();
  return ui_tree() && v.x > v.y ? HUD_HEIGHT_LANDSCAPE : HUD_HEIGHT;
}

double Hud::_get_hud_scale() const {
  engine::Vec2 v = view_->viewport_size();
  return ui_tree() && v.x > v.y ? HUD_SCALE_LANDSCAPE : _get_ui_scale();
}

bool Hud::_hud_covers(engine::Vec2 p) const {
  if (!ui_tree()) return false;
  ui_tree()->layout();
  auto inside = [&](const Control* c, bool need_visible) {
    return control_alive(c) && (!need_visible || c->is_visible_in_tree()) && c->has_point(p);
  };
  if (inside(material_scroll(), false) || inside(action_scroll(), false) || inside(action_vbox(), false)) return true;
  for (const CategoryPanel& row : CATEGORY_PANELS)
    if (inside(panel(row.link), row.blocks == PanelBlocks::WHEN_VISIBLE)) return true;
  return inside(view_->control_view(), true);
}
