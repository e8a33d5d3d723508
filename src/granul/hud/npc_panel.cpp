// The people panel: which kind the next press places, which team it joins, and taking control.
#include <array>
#include <mutex>

#include "granul/hud/hud.h"
#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"
#include "granul/sim/world.h"

using namespace engine::ui;

namespace {
// Builds the people panel and turns its presses into choices. _setup_npc_ui creates the panel, has
// _fill_npc_panel put the rows in, then adds the category button that opens it. The row handlers
// pass the choice on through hooks_ or people_, and all but the one that ends control call
// _update_menu_highlights themselves. Buttons are registered under keys that _is_menu_button_lit
// recognises, so a kind's key changed in these tables must be changed there too.
struct KindButton {
  const char* key;
  int menu_id;
};
constexpr std::array<KindButton, 4> TEAM_KINDS = {
    {{"warrior", NPC_MENU_WARRIOR}, {"archer", NPC_MENU_ARCHER}, {"miner", NPC_MENU_MINER}, {"medic", NPC_MENU_MEDIC}}};
constexpr std::array<KindButton, 2> ZOMBIE_KINDS = {
    {{"zombie", NPC_MENU_ZOMBIE}, {"zombie_tank", NPC_MENU_ZOMBIE_TANK}}};
// The position is the team number: it goes into the key, as in "team_btn_1", and to
// _choose_people_team, so reordering the names would give the buttons other teams.
constexpr std::array<const char*, 4> TEAM_KEYS = {"team_red", "team_blue", "team_yellow", "team_green"};
constexpr std::array<const char*, 5> COMING_KINDS = {"summoner", "bomber", "mage", "kamikaze", "builder"};
}  // namespace

// Read under the lock: blasts full of people ask for it from the step's workers.
int Hud::_people_panel_team() const {
  std::lock_guard lock(world_.sim_mutex);
  return people_.selected_team();
}

void Hud::_fill_npc_panel() {
  Control* list = control_alive(npc_panel()) ? npc_panel()->find("NPCVBox") : nullptr;
  if (!list) return;
  const float s = static_cast<float>(_get_ui_scale());
  const auto font = _get_safe_font();
  const auto look = _flat_style({0.1f, 0.22f, 0.12f, 0.9f}, {0.3f, 0.55f, 0.35f, 1}, 1, 10 * s);

  // An empty reg makes a plain label that is not registered and so cannot be looked up by key
  // later.
  const auto label = [&](Control* parent, const std::string& key, const std::string& reg) {
    auto* l = parent->add<Label>(reg.empty() ? "Lbl" : reg, _tr(key) + ": ");
    l->font = font;
    l->font_size = 22 * s;
    l->font_color = {0.8f, 0.95f, 0.8f, 1};
    if (!reg.empty()) _register_ui(reg, l);
    return l;
  };
  const auto button = [&](Control* parent, const std::string& reg, const std::string& text) {
    auto* b = parent->add<Button>(reg, text);
    b->font = font;
    b->font_size = 22 * s;
    b->custom_minimum_size = {120 * s, 50 * s};
    b->size_flags_horizontal = SIZE_EXPAND_FILL;
    b->set_all_styles(look);
    // Kept so that _update_menu_highlights can put this look back when the button goes dark;
    // without it the button would take the theme's.
    b->base_style = look;
    b->font_color = {1, 1, 1, 1};
    _register_ui(reg, b);
    return b;
  };
  const auto row = [&](const std::string& reg) {
    auto* flow = list->add<FlowContainer>(reg);
    flow->h_separation = flow->v_separation = 6 * s;
    flow->size_flags_horizontal = SIZE_EXPAND_FILL;
    _register_ui(reg, flow);
    return flow;
  };
  // Handlers hold their own copy of this lambda, since the local one is gone by the time of a
  // press.
  const auto kind_press = [this](int menu_id) {
    _play_action_sound("ui_click");
    hooks_.choose_brush_material(menu_id);
    // A pending pick is ended only when nobody is controlled, and before the highlights, as kind
    // buttons stay unlit while picking.
    if (!people_.controlled_npc()) hooks_.set_selecting_npc_to_control(false);
    _update_material_highlights();
    _update_menu_highlights();
    hooks_.on_arcade_selection_made(false);
  };

  label(list, "npc_controller_title", "control_npc_lbl");
  auto* control_row = row("control_row");
  button(control_row, "control_active_btn", _tr(view_->selecting_npc_to_control() ? "selecting_npc" : "active"))
      ->pressed.connect([this] {
        _play_action_sound("ui_click");
        // With someone already under control the press starts no new pick; it just refreshes the
        // highlights and reports the selection.
        if (!people_.controlled_npc()) {
          hooks_.set_selecting_npc_to_control(true);
          hooks_.choose_brush_material(0);
          _update_material_highlights();
        }
        _update_menu_highlights();
        hooks_.on_arcade_selection_made(true);
      });
  button(control_row, "control_disabled_btn", _tr("inactive"))->pressed.connect([this] {
    _play_action_sound("ui_click");
    hooks_.stop_controlling_npc(true);
  });

  label(list, "npc", "");
  auto* kinds = row("kind_flow");
  for (const KindButton& k : TEAM_KINDS)
    button(kinds, std::string(k.key) + "_btn", _tr(k.key))->pressed.connect([kind_press, id = k.menu_id] {
      kind_press(id);
    });

  label(list, "team", "team_lbl");
  auto* teams = row("team_flow");
  for (std::size_t i = 0; i < TEAM_KEYS.size(); ++i)
    button(teams, "team_btn_" + std::to_string(i), _tr(TEAM_KEYS[i]))->pressed.connect([this, i] {
      _play_action_sound("ui_click");
      people_._choose_people_team(static_cast<int>(i));
      _update_menu_highlights();
      hooks_.on_arcade_selection_made(true);
    });

  label(list, "factionless", "neutral_lbl");
  auto* neutral = row("neutral_flow");
  for (const KindButton& k : ZOMBIE_KINDS)
    button(neutral, std::string(k.key) + "_btn", _tr(k.key))->pressed.connect([kind_press, id = k.menu_id] {
      kind_press(id);
    });

  _add_ui_header(list, "coming_soon");
  auto* coming = row("npc_coming_flow");
  coming->modulate = {0.5f, 0.5f, 0.5f, 0.7f};
  for (const char* key : COMING_KINDS) {
    auto* b = button(coming, std::string(key) + "_btn", _tr(key));
    b->mouse_filter = MouseFilter::IGNORE;
  }
  // New buttons carry no "_lit" mark yet, so this call lights the ones that match the current
  // choices.
  _update_menu_highlights();
}

void Hud::_setup_npc_ui() {
  // The order counts: _fill_npc_panel looks for "NPCVBox" inside npc_panel() and does nothing if
  // it is not there.
  npc_panel() = _create_category_panel("NPCPanel", "npc", 530, 350, {0.08f, 0.18f, 0.1f, 0.95f},
                                       {0.3f, 0.55f, 0.35f, 1}, 2, "npc_v");
  _add_panel_scroll(npc_panel(), "NPCScroll", "NPCVBox", 10);
  _fill_npc_panel();
  auto* btn = _create_vertical_category_btn("\xF0\x9F\x91\xA5", "npc");  // 👥
  btn->name = "NPCBtn";
  _style_category_btn(btn, {0.12f, 0.25f, 0.14f, 1}, {0.3f, 0.55f, 0.35f, 1});
  // The box takes ownership here; btn stays usable below as a plain pointer to the same button.
  action_hbox()->add_child(std::unique_ptr<Control>(btn));
  _register_ui("npc_btn", btn);
  hooks_.set_panning_mode(false);
  btn->pressed.connect([this] {
    _toggle_category_panel(npc_panel());
    // The toggle may just have closed the panel; the reminder is for an opened one.
    if (control_alive(npc_panel()) && npc_panel()->visible)
      hooks_.show_menu_reminder("npc", npc_panel()->find("NPCPanelColumn"), "TUTORIAL_STEP_5");
  });
}
