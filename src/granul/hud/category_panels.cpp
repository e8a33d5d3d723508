// The panels of the category table (hud/category_panels.h) opened and closed as their rows say.
#include "granul/hud/category_panels.h"
#include "granul/hud/hud.h"

using namespace engine::ui;

// The link is a reference into the HUD's state, so REMOVE clears the HUD's own pointer and not a
// copy.
void Hud::_close_category_panel(const CategoryPanel& row) {
  Control*& link = panel(row.link);
  switch (row.close) {
    case PanelClose::HIDE:
      if (control_alive(link)) link->visible = false;
      break;
    case PanelClose::REMOVE:
      if (control_alive(link)) link->queue_free();
      link = nullptr;
      break;
    case PanelClose::MUSIC_MENU: hooks_.close_music_menu(); break;
  }
}

void Hud::_close_all_popups() {
  for (const CategoryPanel& row : CATEGORY_PANELS) _close_category_panel(row);
}

void Hud::_close_panels_on_world_press() {
  for (const CategoryPanel& row : CATEGORY_PANELS)
    if (row.closes_on_world_press) _close_category_panel(row);
  _update_menu_highlights();
}

void Hud::_hide_panels_at_start() {
  for (const CategoryPanel& row : CATEGORY_PANELS)
    if (Control* p = panel(row.link); row.hidden_at_start && control_alive(p)) p->visible = false;
}

// Visibility is read before everything is closed, because closing hides the target too; read
// afterwards, an open panel would look closed and open again. At most the target is left open, and
// a missing target still closes the others.
void Hud::_toggle_category_panel(Control* target_panel) {
  _play_action_sound("ui_click");
  const bool exists = control_alive(target_panel);
  const bool was_visible = exists && target_panel->visible;
  _close_all_popups();
  // Only a living paint panel skips this, and it does so even when the press closes it.
  if (!exists || target_panel != paint_panel()) hooks_.leave_paint_tool();
  if (exists) {
    target_panel->visible = !was_visible;
    if (target_panel == paint_panel() && target_panel->visible) hooks_.take_up_paint_tool();
  }
  _update_menu_highlights();
}
