// The player-controlled NPC: picking one, reading the keys and the pad into the people's
// controlled step (the walk and each kind's action are theirs, npc/npc_control.cpp), the arcade
// menu, and giving control back.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/npc/npc_kinds.h"
#include "granul/npc/npc_nearby.h"
#include "granul/progress/progress.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/material_ids.h"

using namespace engine::ui;

namespace {
// The least health a driven NPC starts with: one at 100 is raised to 160, one at 300 keeps its
// 300.
constexpr float CONTROL_MIN_HP = 160.0f;
constexpr Color BLOCK_FALLBACK = Color::hex(0xBEBEBE);
// The skins of the zombie kinds (materials 1051 and 1061), the colour of their choice.
constexpr Color ZOMBIE_SKIN = Color::hex(0x5D9C36);
constexpr Color ZOMBIE_TANK_SKIN = Color::hex(0x4E822E);
constexpr std::array<Color, 4> TEAM_COLORS = {Color::hex(0xFF0000), Color::hex(0x6495ED), Color::hex(0xFFD700),
                                              Color::hex(0x00FF00)};
constexpr std::array<const char*, 5> LEVEL_KEYS = {"off", "light", "med", "heavy", "violent"};
// Paired by index with BRUSH_LABELS, so both must change together: radius 5 is at index 3 and
// shows "10".
constexpr std::array<int, 6> BRUSH_RADII = {0, 1, 2, 5, 7, 12};
constexpr std::array<const char*, 6> BRUSH_LABELS = {"1", "3", "5", "10", "15", "25"};

// Each kind owns two consecutive menu ids that share one translation key. Any other id gives null,
// which the caller must check before use.
const char* kind_key_for_menu_id(int id) {
  switch (id) {
    case NPC_MENU_WARRIOR:
    case NPC_MENU_WARRIOR + 1: return "warrior";
    case NPC_MENU_ARCHER:
    case NPC_MENU_ARCHER + 1: return "archer";
    case NPC_MENU_MINER:
    case NPC_MENU_MINER + 1: return "miner";
    case NPC_MENU_MEDIC:
    case NPC_MENU_MEDIC + 1: return "medic";
    case NPC_MENU_ZOMBIE:
    case NPC_MENU_ZOMBIE + 1: return "zombie";
    case NPC_MENU_ZOMBIE_TANK:
    case NPC_MENU_ZOMBIE_TANK + 1: return "zombie_tank";
    default: return nullptr;
  }
}
}  // namespace

NpcRef GranulGrid::_pick_npc_to_control(int gx, int gy) const {
  // The nearest living NPC still in the world: a corpse in its death flash, or a record a
  // blast or a reset has just taken away, is never driven.
  NpcRef best;
  double best_d2 = 0.0;
  people._for_each_nearby_npc(gx, gy, 12.0, [&](const NpcRef& npc) {
    if (!npc || !npc->alive()) return false;
    if (std::find(people._npcs().begin(), people._npcs().end(), npc) == people._npcs().end()) return false;
    const double dx = npc->pos_x - gx, dy = npc->pos_y - gy;
    // Squared distances are enough for comparing, so no root is taken: offsets 3 and 4 give 25. On
    // a tie the first one found stays. If nobody qualifies, best is returned empty.
    const double d2 = dx * dx + dy * dy;
    if (!best || d2 < best_d2) {
      best = npc;
      best_d2 = d2;
    }
    return false;
  });
  return best;
}

// npc must not be empty, as it is dereferenced straight away; _pick_npc_to_control returns an
// empty reference when nobody is near, so its result needs a check first.
void GranulGrid::_take_control_of(const NpcRef& npc) {
  people._set_controlled_npc(npc);
  npc->hp = std::max(npc->hp, CONTROL_MIN_HP);
  npc->max_hp = std::max(npc->max_hp, CONTROL_MIN_HP);
  npc->dir = 0;
  npc->is_fleeing = false;
  is_selecting_npc_to_control = false;
  npc_pad_active = false;
  hud._play_action_sound("ui_click");
  for (Control* c : {static_cast<Control*>(hud.npc_panel()), hud.main_controls()})
    if (control_alive(c)) c->visible = false;
  _show_npc_control_view();
  progress._unlock_retro_time_delayed();
}

// The tests run in this order so that alive() is never called on an empty reference. An NPC can be
// alive by its own record and yet no longer in the list, hence the search.
bool GranulGrid::_controlled_npc_is_gone() const {
  return !people.controlled_npc() || !people.controlled_npc()->alive() ||
         std::find(people._npcs().begin(), people._npcs().end(), people.controlled_npc()) == people._npcs().end();
}

void GranulGrid::_handle_controlled_npc_input(double delta) {
  if (!people.controlled_npc()) return;
  if (_controlled_npc_is_gone()) {
    _stop_controlling_npc();
    return;
  }
  // Desktop keys drive the same NPC the pad does.
  engine::Input& in = _input();
  // Left and right are summed, so holding both gives 0 and the NPC stands still.
  int key_move = 0;
  if (in.key_down(engine::key::LEFT) || in.key_down('a')) key_move -= 1;
  if (in.key_down(engine::key::RIGHT) || in.key_down('d')) key_move += 1;
  const bool key_jump = in.key_down(engine::key::UP) || in.key_down('w') || in.key_down(engine::key::SPACE);
  const bool key_dig = in.key_down(engine::key::DOWN) || in.key_down('s');
  const bool key_action = in.key_down('f');
  // The arcade menu hides this view while it is open, so neither keys nor pad move the NPC until
  // the menu closes.
  if (!control_alive(npc_control_gui) || !npc_control_gui->visible) return;

  const float s = static_cast<float>(hud._get_ui_scale());
  int move = key_move;
  bool jump = key_jump, dig_down = key_dig;
  // The pad's dead zone grows with the interface: at scale 2 it takes more than 50 sideways and 80
  // up or down. Inside the zone the keys' direction stands; beyond it the pad replaces it. Jump
  // and dig are only ever added, so a held key still counts.
  if (npc_pad_active && in.pointer_down()) {
    if (npc_pad_dx < -25 * s)
      move = -1;
    else if (npc_pad_dx > 25 * s)
      move = 1;
    if (npc_pad_dy < -40 * s) jump = true;
    if (npc_pad_dy > 40 * s) dig_down = true;
  } else if (!in.pointer_down()) {
    npc_pad_active = false;
  }

  // One controlled step of the people's: the walk, the jump, a miner's digging, then the action.
  const auto* action = dynamic_cast<const Button*>(hud._ui("arcade_action_btn"));
  // The button may be missing, in which case the cast gives null and only the key can trigger the
  // action.
  people._step_controlled_npc({move, jump, dig_down, (action && action->is_held()) || key_action}, delta);
}

void GranulGrid::_trigger_controlled_npc_action() {
  // Only ignores the press; giving control back is left to _handle_controlled_npc_input, which
  // makes the same test.
  if (_controlled_npc_is_gone()) return;
  people._act_controlled_npc();
}

void GranulGrid::_clear_people() {
  // Nobody drives an NPC of the old world, nor waits to pick one.
  if (people.controlled_npc() || is_selecting_npc_to_control) _stop_controlling_npc(true);
  people._clear_people();
}

// Also called when nobody is driven yet but a pick is pending, so it resets the selecting state as
// well. With keep_menus_open the tool, disaster and NPC panels are left as they are, as when the
// people are cleared.
void GranulGrid::_stop_controlling_npc(bool keep_menus_open) {
  hud._play_action_sound("ui_click");
  people._set_controlled_npc(nullptr);
  is_selecting_npc_to_control = false;
  is_npc_mode_menu_open = false;
  npc_pad_active = false;
  if (control_alive(npc_control_gui)) npc_control_gui->visible = false;
  if (control_alive(hud.main_controls())) hud.main_controls()->visible = true;
  // Control can end while the arcade menu is open, so its blocker is removed here too; left
  // behind, it would go on catching presses meant for the world.
  if (Control* blocker = control_alive(hud.ui_root()) ? hud.ui_root()->find("ArcadeMenuBlocker") : nullptr) blocker->queue_free();
  if (!keep_menus_open)
    for (Control* p : {hud.tools_panel(), hud.disaster_panel(), hud.npc_panel()})
      if (control_alive(p)) p->visible = false;
  _pointer_left_ui();
  hud._update_menu_highlights();
  _update_arcade_dynamic_button();
}

// The main controls and the NPC's control view swap places: opening shows the first and hides the
// second, closing does the reverse.
void GranulGrid::_toggle_npc_mode_menu(bool p_show) {
  hud._play_action_sound("ui_click");
  is_npc_mode_menu_open = p_show;
  if (p_show) {
    if (control_alive(hud.main_controls())) hud.main_controls()->visible = true;
    if (control_alive(npc_control_gui)) npc_control_gui->visible = false;
    // Looked up by name first, so opening the menu twice does not stack a second blocker.
    if (control_alive(hud.ui_root()) && !hud.ui_root()->find("ArcadeMenuBlocker")) {
      // Behind every other element: a press anywhere else on the screen closes the menu.
      auto* blocker = hud.ui_root()->add<Control>("ArcadeMenuBlocker");
      blocker->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
      blocker->mouse_filter = MouseFilter::STOP;
      blocker->gui_input.connect([this](const PointerEvent& e) {
        if (e.kind == PointerKind::DOWN) _toggle_npc_mode_menu(false);
      });
      hud.ui_root()->move_child(blocker, 0);
    }
  } else {
    if (control_alive(hud.main_controls())) hud.main_controls()->visible = false;
    // Closing brings the control view back only while an NPC is still driven.
    if (control_alive(npc_control_gui)) npc_control_gui->visible = people.controlled_npc() != nullptr;
    // Closing hides the panels; it never toggles them back open.
    for (Control* p : {hud.tools_panel(), hud.disaster_panel(), hud.npc_panel()})
      if (control_alive(p)) p->visible = false;
    _claim_press_for_ui();
    if (Control* blocker = control_alive(hud.ui_root()) ? hud.ui_root()->find("ArcadeMenuBlocker") : nullptr) blocker->queue_free();
  }
}

void GranulGrid::_on_arcade_selection_made(bool is_team_change) {
  // A team change leaves the menu open, so a kind can still be chosen after it; any other choice
  // closes it.
  if (!is_team_change && is_npc_mode_menu_open) _toggle_npc_mode_menu(false);
  if (control_alive(npc_control_gui)) _update_arcade_dynamic_button();
}

// Decides what the arcade button shows, in order of priority: an active disaster, then a chosen
// NPC kind, then a material. With none of these, only the brush detail is filled in.
ArcadeChoice GranulGrid::_arcade_choice() {
  ArcadeChoice c;
  const NpcSurroundings s = people._surroundings();
  const std::array<std::pair<const char*, int>, 6> levels = {{{"weather", s.rain},
                                                              {"acid_rain", s.acid_rain},
                                                              {"quake", s.quake},
                                                              {"tornado", s.tornado},
                                                              {"tsunami", s.tsunami},
                                                              {"bomber", s.bomber}}};
  // The first active entry in the array's order wins, not the strongest: rain at 2 with a tornado
  // at 3 shows the weather as "med".
  for (const auto& [key, level] : levels)
    if (level > 0) {
      c.kind = ArcadeChoice::DISASTER;
      c.name = hud._tr(key);
      c.detail = hud._tr(LEVEL_KEYS[static_cast<std::size_t>(std::clamp(level, 0, 4))]);
      return c;
    }
  const int radius = tools.brush_radius(), chosen = tools.selected_material();
  // A radius that is not in BRUSH_RADII is shown as the bare number.
  std::string brush = std::to_string(radius);
  for (std::size_t i = 0; i < BRUSH_RADII.size(); ++i)
    if (BRUSH_RADII[i] == radius) brush = BRUSH_LABELS[i];
  c.detail = "🖌️:" + brush;
  // NPC ids lie above the material ids, so this test must come before the chosen > 0 one, which
  // would match them as well.
  if (chosen >= NPC_ID_FIRST) {
    c.kind = ArcadeChoice::NPC_KIND;
    const char* key = kind_key_for_menu_id(chosen);
    c.name = key ? hud._tr(key) : "Mat." + std::to_string(chosen);
    const NpcKind kind = npc_kind_for_menu_id(chosen);
    if (kind == NpcKind::ZombieTank)
      c.color = ZOMBIE_TANK_SKIN;
    else if (kind == NpcKind::Zombie)
      c.color = ZOMBIE_SKIN;
    else
      c.color = TEAM_COLORS[static_cast<std::size_t>(std::clamp(people.selected_team(), 0, 3))];
    return c;
  }
  if (chosen > 0) {
    c.kind = ArcadeChoice::MATERIAL;
    const auto it = hud.mat_id_to_key().find(chosen);
    c.name = it != hud.mat_id_to_key().end() ? hud._tr(it->second) : "Mat." + std::to_string(chosen);
    c.color = people._material_color_1(chosen, Color::hex(0xFFFFFF));
  }
  return c;
}
