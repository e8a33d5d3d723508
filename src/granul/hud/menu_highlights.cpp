// Lighting the buttons that show the current choices.
#include <array>
#include <string_view>

#include "granul/disasters/disasters.h"
#include "granul/hud/category_panels.h"
#include "granul/hud/hud.h"
#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"

using namespace engine::ui;

namespace {
// Decides which registered buttons stand for a current choice and restyles them to show it.
// _update_menu_highlights walks ui_elements() and asks _is_menu_button_lit about each button key;
// that method reads the present values from view_, disasters_ and people_, so no second copy of
// the choices is kept here. What a button last showed is remembered on the button itself, in its
// "_lit" meta. Nothing here watches for changes: code that alters a choice has to call
// _update_menu_highlights afterwards.
constexpr std::array<int, 6> BRUSH_RADII = {0, 1, 2, 5, 7, 12};

// The number after the key's last underscore, or -1.
int key_index(const std::string& key) {
  // "team_btn_2" gives 2; "save_btn_ui_btn" gives -1, as does a key ending in an underscore.
  auto pos = key.rfind('_');
  if (pos == std::string::npos || pos + 1 >= key.size()) return -1;
  int v = 0;
  for (std::size_t i = pos + 1; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return -1;
    v = v * 10 + (key[i] - '0');
    // Tested after each digit, so v is at most 100000 before the next multiplication and the int
    // cannot overflow.
    if (v > 100000) return -1;
  }
  return v;
}

bool has_prefix(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }
}  // namespace

bool Hud::_is_menu_button_lit(const std::string& key) const {
  // Category buttons show whether their panel is open, not a choice, so they are settled before
  // the key tests. A panel that is gone counts as closed.
  if (const CategoryPanel* row = category_panel_of_button(key)) {
    const Control* p = panel(row->link);
    return control_alive(p) && p->visible;
  }

  const bool not_selecting = !view_->selecting_npc_to_control();
  const int i = key_index(key);
  // Guards the table lookups: a key without a number has i = -1 and must not be used as an index.
  auto in = [&](auto const& table) { return i >= 0 && i < static_cast<int>(table.size()); };
  // The number is a position, not the radius: "brush_btn_3" is lit at radius 5.
  if (has_prefix(key, "brush_btn_")) return in(BRUSH_RADII) && view_->brush_radius() == BRUSH_RADII[i];
  if (has_prefix(key, "lang_btn_"))
    return in(engine::SUPPORTED_LANGUAGES) &&
           view_->language() == engine::SUPPORTED_LANGUAGES[static_cast<std::size_t>(i)];
  if (has_prefix(key, "orient_btn_")) return i == view_->orientation_setting();
  if (has_prefix(key, "weather_btn_")) return i == disasters_.current_weather() && not_selecting;
  if (has_prefix(key, "acid_rain_btn_")) return i == disasters_.acid_rain_intensity() && not_selecting;
  if (has_prefix(key, "quake_btn_")) return i == disasters_.earthquake_intensity() && not_selecting;
  if (has_prefix(key, "tornado_btn_")) return i == disasters_.tornado_intensity() && not_selecting;
  if (has_prefix(key, "tsunami_btn_")) return i == disasters_.tsunami_intensity() && not_selecting;
  // The trailing underscore matters: the people panel registers a plain "bomber_btn", which must
  // not match here.
  if (has_prefix(key, "bomber_btn_")) return i == disasters_.bombardero_intensity() && not_selecting;
  static const std::array<std::pair<std::string_view, int>, 6> kinds = {{{"warrior_btn", NPC_MENU_WARRIOR},
                                                                         {"archer_btn", NPC_MENU_ARCHER},
                                                                         {"miner_btn", NPC_MENU_MINER},
                                                                         {"medic_btn", NPC_MENU_MEDIC},
                                                                         {"zombie_btn", NPC_MENU_ZOMBIE},
                                                                         {"zombie_tank_btn", NPC_MENU_ZOMBIE_TANK}}};
  for (const auto& [k, id] : kinds)
    if (key == k) return view_->selected_material() == id && not_selecting;
  if (has_prefix(key, "team_btn_")) return i == people_.selected_team();
  // Lit both while a person is being picked and while one is controlled; the next line is its
  // exact opposite, so one of the two is lit.
  if (key == "control_active_btn") return view_->selecting_npc_to_control() || people_.controlled_npc() != nullptr;
  if (key == "control_disabled_btn") return !view_->selecting_npc_to_control() && people_.controlled_npc() == nullptr;
  if (key == "eraser_tool_btn") return view_->selected_material() == 0;
  if (key == "save_btn_ui_btn") return control_alive(save_panel());
  return false;
}

void Hud::_update_menu_highlights() {
  const float s = static_cast<float>(_get_ui_scale());
  for (const auto& [key, element] : ui_elements()) {
    if (key.find("_btn") == std::string::npos) continue;
    auto* btn = dynamic_cast<Button*>(element.first());
    if (!btn) continue;
    const bool lit = _is_menu_button_lit(key);
    // Set before the lit test below, because the button is lit both while picking and while
    // controlling, and the text still has to change between them.
    if (key == "control_active_btn") btn->text = _tr(view_->selecting_npc_to_control() ? "selecting_npc" : "active");
    // A button's looks change only when its lit state does.
    if (btn->get_meta<bool>("_lit", false) == lit) continue;
    btn->set_meta("_lit", lit);
    const bool is_category = category_panel_of_button(key) != nullptr;
    if (is_category) {
      // Built from the stored base style where there is one, so the white border goes away again
      // when the panel closes.
      engine::StyleBox base = btn->base_style.value_or(btn->style_normal);
      if (lit) {
        engine::StyleBox look = base;
        look.border_left = look.border_top = look.border_right = look.border_bottom = 2;
        look.border_color = {1, 1, 1, 1};
        btn->set_all_styles(look);
      } else {
        btn->set_all_styles(base);
      }
      continue;
    }
    if (lit) {
      engine::StyleBox look = _flat_style({0.2f, 0.5f, 1.0f, 1.0f}, {0.5f, 0.8f, 1.0f, 1.0f}, 0, 10 * s);
      look.border_bottom = 4 * s;
      btn->set_all_styles(look);
      btn->font_color = btn->font_hover_color = btn->font_pressed_color = {1, 1, 1, 1};
    } else {
      // With a stored base style the button returns to it; hover and pressed fall back to the
      // normal base style where they have none of their own.
      if (btn->base_style) {
        btn->style_normal = *btn->base_style;
        btn->style_hover = btn->base_hover_style.value_or(*btn->base_style);
        btn->style_pressed = btn->base_pressed_style.value_or(*btn->base_style);
      } else {
        btn->style_normal = Theme::button_normal();
        btn->style_hover = Theme::button_hover();
        btn->style_pressed = Theme::button_pressed();
      }
      btn->font_color = Theme::font_color();
      btn->font_hover_color = {0.95f, 0.95f, 0.95f, 1};
      btn->font_pressed_color = {1, 1, 1, 1};
    }
  }
  // The zombies have no team.
  const bool zombie_kind =
      view_->selected_material() == NPC_MENU_ZOMBIE || view_->selected_material() == NPC_MENU_ZOMBIE_TANK;
  for (const char* key : {"team_lbl", "team_flow"})
    if (Control* c = _ui(key)) c->visible = !zombie_kind;
}
