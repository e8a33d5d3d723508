// The paint is put together here: the hooks by which its panel and the colour pop-up reach the
// interface, the panel's frame in the HUD, and the pointer's paint tool.
#include "granul/game/paint_tool.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/onboarding.h"
#include "granul/paint/paint.h"
#include "granul/persistence/saves.h"

// Fills the paint's own hooks in place through a reference. The lambdas ask the HUD when they are
// called, so a later change of scale, font or language needs no new wiring.
void GranulGrid::_wire_paint() {
  PaintHooks& h = paint.ui;
  h.ui_scale = [this] { return hud._get_ui_scale(); };
  h.font = [this] { return hud._get_safe_font(); };
  h.tr = [this](std::string_view key) { return hud._tr(key); };
  // A free function that needs nothing of the grid, so its address is stored without a lambda.
  h.flat_style = &engine::flat_style;
  h.viewport = [this] { return _viewport_size(); };
  h.ui_root = [this] { return hud.ui_root(); };
  h.register_ui = [this](const std::string& key, engine::ui::Control* c) { hud._register_ui(key, c); };
  h.find_ui = [this](const std::string& key) { return hud._ui(key); };
  h.click = [this] { hud._play_action_sound("ui_click"); };
  h.settings_changed = [this] { saves._save_tool_settings(); };
}

void GranulGrid::_setup_paint_ui() {
  auto* btn = hud._create_vertical_category_btn("\xF0\x9F\x8E\xA8", "paint");  // 🎨
  btn->name = "PaintBtn";
  hud._style_category_btn(btn, {0.2f, 0.2f, 0.15f, 1}, {0.6f, 0.6f, 0.3f, 1});
  // The row takes ownership here. The raw pointer is used below just to reach the button, which
  // the row now keeps.
  hud.action_hbox()->add_child(std::unique_ptr<engine::ui::Control>(btn));
  hud._register_ui("paint_btn", btn);
  btn->pressed.connect([this] { _on_paint_btn_pressed(); });

  const engine::Vec2 view = _viewport_size();
  // The height is picked once, as the panel is built: 570 for a view wider than tall, 680
  // otherwise, a square view included.
  hud.paint_panel() = hud._create_category_panel("PaintPanel", "paint", 540, view.x > view.y ? 570 : 680,
                                                 {0.15f, 0.15f, 0.05f, 0.95f}, {0.6f, 0.6f, 0.3f, 1}, 2, "paint_v");
  if (auto* title = hud.paint_panel()->find_as<engine::ui::Label>("PaintPanelTitle"))
    title->font_color = {1.0f, 0.9f, 0.3f, 1};
  auto* scroll = hud._add_panel_scroll(hud.paint_panel(), "PaintScroll", "PaintVBox", 15);
  // Without a scroll area there is nothing to fill; the button and the empty panel stay.
  if (!scroll) return;
  paint._fill_paint_panel(scroll->find("PaintVBox"));
}

// The toggle comes first and the visibility is read after it, so a press that closes the panel
// ends at the check and leaves the selected material alone.
void GranulGrid::_on_paint_btn_pressed() {
  hud._toggle_category_panel(hud.paint_panel());
  if (!engine::ui::control_alive(hud.paint_panel()) || !hud.paint_panel()->visible) return;
  onboarding._show_menu_reminder("paint", hud.paint_panel()->find("PaintVBox"), "TUTORIAL_STEP_6");
  // No menu entry is chosen while painting, so the brush places nothing.
  _set_brush_material(-1);
  // Runs after the material is cleared, so that the highlights are worked out from the new
  // selection.
  hud._update_material_highlights();
  paint._update_paint_recent_ui();
}

// Both steps are needed: the pointer tests the paint tool before the material, so a material
// chosen while painting would have no effect until the paint tool is left.
void GranulGrid::_choose_brush_material(int id) {
  tools._set_brush_material(id);
  paint._leave_paint_tool();
}

// Builds a brush for one dab, with the grid as the world and the paint as the layers. The size is
// a diameter, unlike the radius the material brush takes.
void GranulGrid::_paint_background_circle(int cx, int cy, int diameter, Color color) {
  PaintBrush(PaintLayer::Background, diameter, color).apply(*this, paint, cx, cy);
}

void GranulGrid::_paint_elements_circle(int cx, int cy, int diameter, Color color) {
  PaintBrush(PaintLayer::Elements, diameter, color).apply(*this, paint, cx, cy);
}

// A context without a paint makes the press do nothing.
void PaintTool::press(const WorldToolContext& at, int x, int y) {
  if (at.paint) brush_.apply(at.world, *at.paint, x, y);
}

// Each held frame is handled like the first. The pointer code makes a new tool on every frame, so
// nothing stored in this object during a press would reach the drag.
void PaintTool::drag(const WorldToolContext& at, int x, int y) { press(at, x, y); }
