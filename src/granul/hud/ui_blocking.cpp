// Whether a point is on the interface, so a press there is not the world's, and the scale every
// interface size is multiplied by.
#include "granul/granul_grid.h"
#include "granul/hud/category_panels.h"
#include "granul/hud/hud.h"

using engine::ui::Control;
using engine::ui::control_alive;

double GranulGrid::_get_ui_scale() const {
  engine::Vec2 v = _viewport_size();
  bool landscape = hud.ui_tree() && v.x > v.y;
  return landscape ? UI_SCALE * UI_SCALE_LANDSCAPE_FACTOR : UI_SCALE;
}

float GranulGrid::_get_hud_height() const {
  engine::Vec2 v = _viewport_size();
  return hud.ui_tree() && v.x > v.y ? HUD_HEIGHT_LANDSCAPE : HUD_HEIGHT;
}

double GranulGrid::_get_hud_scale() const {
  engine::Vec2 v = _viewport_size();
  return hud.ui_tree() && v.x > v.y ? HUD_SCALE_LANDSCAPE : _get_ui_scale();
}

bool GranulGrid::_modal_interface_open() const { return hud.is_blocking() || is_npc_mode_menu_open; }

bool GranulGrid::_is_any_ui_blocking() const {
  if (_modal_interface_open() || is_mouse_over_ui) return true;
  // The interface tree sees every pointer event first, so its position is the pointer's.
  return hud.ui_tree() && _hud_covers(hud.ui_tree()->pointer_position());
}

bool GranulGrid::_hud_covers(engine::Vec2 p) const {
  if (!hud.ui_tree()) return false;
  hud.ui_tree()->layout();
  auto inside = [&](const Control* c, bool need_visible) {
    return control_alive(c) && (!need_visible || c->is_visible_in_tree()) && c->has_point(p);
  };
  if (inside(hud.material_scroll(), false) || inside(hud.action_scroll(), false) || inside(hud.action_vbox(), false)) return true;
  for (const CategoryPanel& row : CATEGORY_PANELS)
    if (inside(hud.panel(row.link), row.blocks == PanelBlocks::WHEN_VISIBLE)) return true;
  return inside(npc_control_gui, true);
}
