// The HUD: the bottom strip with the category row, the material menu and the quick actions,
// the category panels standing on it, and opening and closing them.
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "granul/granul_grid.h"
#include "granul/hud/category_panels.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "granul/npc/people.h"
#include "granul/onboarding/onboarding.h"
#include "granul/paint/paint.h"
#include "granul/persistence/saves.h"
#include "granul/progress/progress.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
bool starts_with(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }
bool alive_and_visible(const Control* c) { return control_alive(c) && c->visible; }
}  // namespace

// What the interface leaves attached to the app (or to the world's own input) while it lives.
struct UiAttachment {
  engine::App* app = nullptr;
  engine::Input* input = nullptr;
  int draw_layer = 0;
  std::shared_ptr<engine::Font> font;
  ~UiAttachment() {
    if (app && draw_layer) app->remove_draw_layer(draw_layer);
    // The glyph textures belong to this app's canvas; the next app rasterises afresh.
    if (font) font->release_textures();
    if (input) {
      input->set_pointer_hook(nullptr);
      input->set_text_hook(nullptr);
      input->set_key_hook(nullptr);
    }
  }
};

void GranulGrid::_release_ui_attachment(UiAttachment* a) { delete a; }

void GranulGrid::_ensure_interface_scene() {
  if (!hud.ui_tree()) hud.ui_tree() = std::make_unique<UiRoot>();
  hud.ui_tree()->set_viewport_size(_viewport_size());
  Control& root = hud.ui_tree()->root();
  if (!control_alive(hud.ui_root())) {
    hud.ui_root() = root.find("UI");
    if (!hud.ui_root()) hud.ui_root() = root.add<Control>("UI");
    hud.ui_root()->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    hud.ui_root()->mouse_filter = MouseFilter::IGNORE;
  }
  if (!control_alive(hud.main_controls())) {
    hud.main_controls() = hud.ui_root()->find("Controls");
    if (!hud.main_controls()) {
      hud.main_controls() = hud.ui_root()->add<Control>("Controls");
      // The main scene places the material menu's grid in the bottom strip.
      auto* grid = hud.main_controls()->add<FlowContainer>("MaterialGrid");
      grid->set_anchors_preset(AnchorPreset::BOTTOM_WIDE);
      grid->set_offsets(0, -300, 0, 0);
    }
    hud.main_controls()->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    hud.main_controls()->mouse_filter = MouseFilter::IGNORE;
  }
  if (!hud.ui_attachment()) _attach_interface();
}

void GranulGrid::_attach_interface() {
  hud.ui_attachment() = {new UiAttachment(), &GranulGrid::_release_ui_attachment};
  engine::Input& in = _input();
  hud.ui_attachment()->input = &in;
  // The interface sees each pointer event before the world polls; a press it takes never
  // reaches the brush.
  in.set_pointer_hook([this](const engine::PointerEvent& e) {
    if (!hud.ui_tree()) return false;
    hud.ui_tree()->set_viewport_size(_viewport_size());
    switch (e.action) {
      case engine::PointerAction::Press: {
        // The row slides under the finger while the game scrolls it: the press is kept from
        // the tabs and from the world alike.
        if (hud._press_lands_on_held_row(e.position)) return true;
        const bool kept = hud.ui_tree()->pointer_down(e.position);
        return kept;
      }
      case engine::PointerAction::Motion:
        return hud.ui_tree()->pointer_move(e.position) && hud.ui_tree()->pointer_is_down();
      case engine::PointerAction::Release: return hud.ui_tree()->pointer_up(e.position);
      case engine::PointerAction::Wheel: return hud.ui_tree()->wheel(e.position, -e.wheel * 60.0f);
    }
    return false;
  });
  in.set_text_hook([this](const std::string& t) {
    if (hud.ui_tree()) hud.ui_tree()->text_input(t);
  });
  in.set_key_hook([this](const engine::KeyEvent& k) {
    // Escape (a phone's back) closes the colour pop-up first, then leaves the lab tutorial, even
    // from the name being typed.
    if (k.pressed && k.code == engine::key::ESCAPE && (paint._close_color_popup_by_key() || _leave_lab_tutorial_by_key()))
      return true;
    if (!hud.ui_tree() || !hud.ui_tree()->focused() || !k.pressed) return false;
    hud.ui_tree()->key_down(k.code);
    return true;
  });
  if (app) {
    hud.ui_attachment()->app = app;
    hud.ui_attachment()->font = hud._get_safe_font();
    hud.ui_attachment()->draw_layer = app->add_draw_layer([this](engine::Canvas& canvas) {
      if (!hud.ui_tree()) return;
      double now = app->time();
      double dt = hud._ui_last_time() < 0 ? 0.0 : std::max(0.0, now - hud._ui_last_time());
      hud._ui_last_time() = now;
      // Processing lays the tree out (skipped when nothing it reads changed since a pass that
      // moved nothing); when that left it where a pass leaves it, it is drawn as it stands.
      _process_interface(dt);
      hud.ui_tree()->draw_after_process(canvas);
    });
  }
}

void GranulGrid::_process_interface(double dt) {
  if (!hud.ui_tree()) return;
  const engine::Vec2 view = _viewport_size();
  hud.ui_tree()->set_viewport_size(view);
  if (view.x != hud._ui_last_viewport().x || view.y != hud._ui_last_viewport().y) {
    // The HUD follows the window through its anchors; panels are fitted to the new room.
    const bool resized = hud._ui_last_viewport().x > 0;
    hud._ui_last_viewport() = view;
    if (control_alive(hud.ui_root()))
      for (const auto& c : hud.ui_root()->children())
        if (c->has_meta("panel_w"))
          hud._align_panel_to_hud(c.get(), c->get_meta<double>("panel_w", 0), c->get_meta<double>("panel_h", 0));
    // The welcome and the tour are drawn again for the new size.
    if (resized) onboarding._restore_onboarding_layout();
    // The rows and panels moved under a pointer that may not: whether it is over them is
    // tested again at the next look.
    _hover_tested = false;
  }
  hud.ui_tree()->set_viewport_size(view);
  hud.ui_tree()->process(dt);
}

void GranulGrid::_setup_main_ui_containers() {
  _ensure_interface_scene();
  // 1. What was open stays open: the panels the rebuild remakes, with their visibility.
  std::vector<std::pair<const CategoryPanel*, bool>> remade;
  for (const CategoryPanel& p : CATEGORY_PANELS)
    if (!p.remembered.empty()) remade.emplace_back(&p, alive_and_visible(hud.panel(p.link)));

  // 2. Clear the registry and the controls this build makes again.
  hud.ui_elements().clear();
  for (Control* c : std::vector<Control*>([&] {
         std::vector<Control*> v;
         for (const auto& ch : hud.ui_root()->children()) v.push_back(ch.get());
         return v;
       }()))
    for (const auto& [p, was_visible] : remade)
      if (starts_with(c->name, p->name)) {
        c->queue_free();
        break;
      }
  for (Control* c : std::vector<Control*>([&] {
         std::vector<Control*> v;
         for (const auto& ch : hud.main_controls()->children()) v.push_back(ch.get());
         return v;
       }()))
    if (c->name == "ActionScroll" || c->name == "QuickActionsZone" || c->name == "CategoryScroll" ||
        starts_with(c->name, "ActionButtons"))
      c->queue_free();
  for (const auto& [p, was_visible] : remade) hud.panel(p->link) = nullptr;
  hud.action_scroll() = nullptr;
  hud.action_hbox() = nullptr;
  hud.action_vbox() = nullptr;

  // 3. The menu's grid, placed by the scene.
  if (!control_alive(hud.material_grid()))
    hud.material_grid() = hud.main_controls()->find_as<FlowContainer>("MaterialGrid");
  if (!hud.material_grid()) {
    engine::log_line("hud: no MaterialGrid in the scene; the game runs without a menu");
    return;
  }
  const float s = static_cast<float>(hud._get_ui_scale());
  engine::Vec2 view = _viewport_size();
  const bool landscape = view.x > view.y;

  // 4. The first build wraps the grid in its scroll area.
  if (!control_alive(hud.material_scroll())) {
    Control* parent = hud.material_grid()->parent();
    int index = hud.material_grid()->index_in_parent();
    auto owned = parent->remove_child(hud.material_grid());
    auto* scroll = parent->add<ScrollArea>("MaterialScroll");
    parent->move_child(scroll, index);
    scroll->anchor_left = hud.material_grid()->anchor_left;
    scroll->anchor_top = hud.material_grid()->anchor_top;
    scroll->anchor_right = hud.material_grid()->anchor_right;
    scroll->anchor_bottom = hud.material_grid()->anchor_bottom;
    scroll->set_offsets(hud.material_grid()->offset_left, hud.material_grid()->offset_top,
                        hud.material_grid()->offset_right, hud.material_grid()->offset_bottom);
    scroll->horizontal_scroll_mode = ScrollMode::DISABLED;
    scroll->vertical_scroll_mode = ScrollMode::AUTO;
    scroll->scroll_deadzone = 25;
    _track_pointer_over_ui(scroll);
    auto* column = scroll->add<VBox>("ScrollVBox");
    hud.material_grid()->set_anchors_and_offsets_preset(AnchorPreset::TOP_LEFT);
    column->add_child(std::move(owned));
    hud.material_grid()->size_flags_horizontal = SIZE_EXPAND_FILL;
    hud.material_scroll() = scroll;
  }

  // 5. The strip: 392 logical pixels whatever the scale (shorter in landscape); the category row
  // is 60·k of it. In landscape the quick actions keep to a 2 × 2 block of square buttons and
  // the menu takes the rest of the width.
  const float k = static_cast<float>(hud._get_hud_scale());
  const float h = hud._get_hud_height(), r = 60 * k;
  hud.cached_hud_height() = h;
  const float q = landscape ? 180 * k : 160 * s;
  _set_playfield_height(grid_height - static_cast<int>(std::ceil(h / grid_scale)));

  // 6. The material menu: the strip under the category row, left of the quick actions.
  hud.material_scroll()->anchor_left = 0;
  hud.material_scroll()->anchor_right = 1;
  hud.material_scroll()->anchor_top = hud.material_scroll()->anchor_bottom = 1;
  hud.material_scroll()->set_offsets(0, -(h - r), -(q + 5 * k), 0);
  hud.material_scroll()->custom_minimum_size = {0, h - r};

  // 7. The category row.
  hud.action_scroll() = hud.main_controls()->add<ScrollArea>("ActionScroll");
  hud.action_scroll()->horizontal_scroll_mode = ScrollMode::SHOW_NEVER;
  hud.action_scroll()->vertical_scroll_mode = ScrollMode::DISABLED;
  hud.action_scroll()->scroll_deadzone = 25;
  hud.action_scroll()->anchor_left = 0;
  hud.action_scroll()->anchor_right = 1;
  hud.action_scroll()->anchor_top = hud.action_scroll()->anchor_bottom = 1;
  hud.action_scroll()->set_offsets(0, -h, 0, -(h - r));
  hud.action_hbox() = hud.action_scroll()->add<HBox>("ActionButtons");
  hud.action_hbox()->separation = 2 * k;
  hud.action_hbox()->size_flags_horizontal =
      progress._is_achievement_menu_unlocked() ? SIZE_SHRINK_BEGIN : SIZE_EXPAND_FILL;

  // 9. The footer behind everything, catching the pointer over the whole strip.
  if (Control* old = hud.main_controls()->find("HUD_Footer_BG")) old->queue_free();
  auto* footer = hud.main_controls()->add<Panel>("HUD_Footer_BG");
  footer->style = engine::flat_style({0.06f, 0.057f, 0.07f, 1.0f}, {0, 0, 0, 0}, 0, 0);
  footer->set_anchors_preset(AnchorPreset::BOTTOM_WIDE);
  footer->set_offsets(0, -h, 0, 0);
  footer->mouse_filter = MouseFilter::STOP;
  hud.main_controls()->move_child(footer, 0);

  // 10. The quick-actions zone at the bottom right.
  hud.action_vbox() = hud.main_controls()->add<VBox>("QuickActionsZone");
  hud.action_vbox()->set_anchors_preset(AnchorPreset::BOTTOM_RIGHT);
  hud.action_vbox()->set_offsets(-q, -(h - r), 0, 0);
  hud.action_vbox()->separation = 0;
  hud.action_vbox()->mouse_filter = MouseFilter::PASS;

  // 11. An empty grid.
  hud.material_grid()->clear_children();
  hud.material_grid()->h_separation = 6 * k;
  hud.material_grid()->v_separation = 4 * k;

  // 12. Each panel's set-up restores its visibility from these.
  for (const auto& [p, was_visible] : remade) hud.ui_root()->set_meta(std::string(p->remembered), was_visible);

  // 13. The panels and their buttons, in row order; then the menu.
  _setup_tools_ui();
  _setup_lab_ui();
  hud._setup_disaster_ui();
  hud._setup_npc_ui();
  _setup_paint_ui();
  hud._setup_materials_within_grid();
  _setup_music_button();
  // The NPC control view, in place of the usual controls while an NPC is driven.
  _setup_npc_control_gui();
  if (people.controlled_npc() && control_alive(hud.main_controls()))
    hud.main_controls()->visible = is_npc_mode_menu_open;
  hud._setup_achievement_button();  // 14. once revealed, at the end of the row
  _setup_paused_badge();
  hud._update_material_highlights();
  hud._update_menu_highlights();
  // 15. The lab's materials stand at the front of the menu.
  _update_custom_mats_in_material_grid();
  hud.ui_tree()->layout();
  // The lab tutorial points at the rebuilt controls.
  if (lab.lab_tutorial_step() != 0) _update_lab_tutorial_highlight();
  // So do the welcome and the tour, in the language of the moment.
  onboarding._restore_onboarding_layout();
}

void GranulGrid::_on_tools_btn_pressed() {
  hud._toggle_category_panel(hud.tools_panel());
  if (alive_and_visible(hud.tools_panel()))
    onboarding._show_menu_reminder("tools", hud.tools_panel()->find("ToolsPanelColumn"), "TUTORIAL_STEP_2");
  if (lab.lab_tutorial_step() == 6) _update_lab_tutorial_highlight();
}

void GranulGrid::_change_language(const std::string& code) {
  if (!engine::is_supported_language(code)) return;
  current_language = code;
  hud._refresh_ui_text();
  saves._save_tool_settings();
  // Rebuilt once the frame is over: the press that asked for it is still being handled.
  std::weak_ptr<bool> alive = _tools_alive;
  _call_deferred([this, alive] {
    if (alive.lock()) _setup_main_ui_containers();
  });
}
