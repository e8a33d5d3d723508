// Desktop controls: the wheel zooms, keys pick materials and brush sizes, Space pauses.
#include <array>
#include <cmath>

#include "engine/core/app.h"
#include "engine/input/input.h"
#include "granul/granul_grid.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/npc/people.h"

namespace {
struct MaterialKey {
  int key;
  int id;
};
// Kept in step with the controls table of the README.
constexpr std::array<MaterialKey, 22> MATERIAL_KEYS = {{
    {'0', 0},  {'1', 1},  {'2', 2},   {'3', 3},   {'4', 4},    {'5', 5},    {'6', 6},  {'7', 8},
    {'8', 9},  {'9', 11}, {'a', 13},  {'w', 16},  {'f', 18},   {'g', 20},   {'s', 30}, {'i', 70},
    {'c', 25}, {'v', 27}, {'m', 600}, {'n', 500}, {'p', 1000}, {'z', 1050},
}};
// Shows or hides the frame-rate readout (the --fps corner box).
constexpr int FRAME_RATE_KEY = engine::key::F1 + 2;  // F3
constexpr std::array<int, 6> BRUSH_SIZES = {0, 1, 2, 5, 7, 12};

// Arrows or WASD move, Space or W jump, S digs, F acts.
bool is_npc_drive_key(int code) {
  using namespace engine::key;
  return code == LEFT || code == RIGHT || code == UP || code == DOWN || code == SPACE || code == 'a' || code == 'd' ||
         code == 'w' || code == 's' || code == 'f';
}

// The brush size one step up or down from the radius.
int step_brush(int radius, int dir) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < BRUSH_SIZES.size(); ++i)
    if (BRUSH_SIZES[i] <= radius) at = i;
  if (dir > 0 && at + 1 < BRUSH_SIZES.size()) ++at;
  if (dir < 0 && at > 0 && BRUSH_SIZES[at] == radius) --at;
  return BRUSH_SIZES[at];
}
}  // namespace

void GranulGrid::_handle_desktop_keys() {
  engine::Input& in = _input();
  // Wheel notches zoom by 0.5 each; a trackpad's fractions add up to notches.
  _wheel_accum += in.wheel_this_frame();
  while (_wheel_accum >= 1.0) {
    _zoom_camera(0.5);
    _wheel_accum -= 1.0;
  }
  while (_wheel_accum <= -1.0) {
    _zoom_camera(-0.5);
    _wheel_accum += 1.0;
  }
  for (const engine::KeyEvent& k : in.keys_this_frame()) {
    if (k.code == FRAME_RATE_KEY && !k.repeat) {
      if (app) app->show_frame_rate(!app->showing_frame_rate());
      continue;
    }
    // While an NPC is driven, its keys move it (the input step reads them) instead.
    if (people.controlled_npc() && is_npc_drive_key(k.code)) continue;
    if (k.ctrl) {
      if (k.code == 'z' && !k.shift)
        history.undo_history();
      else if (k.code == 'y' || (k.code == 'z' && k.shift))
        history.redo_history();
      continue;
    }
    if (k.code == engine::key::SPACE && !k.repeat) {
      _set_paused(!is_paused);
      continue;
    }
    if (k.code == '[')
      _set_brush_radius(step_brush(tools.brush_radius(), -1));
    else if (k.code == ']')
      _set_brush_radius(step_brush(tools.brush_radius(), 1));
    else if (k.code == '=' || k.code == '+')
      _zoom_camera(0.5);
    else if (k.code == '-')
      _zoom_camera(-0.5);
    else if (k.code == 'h' && !k.repeat)
      _set_panning_mode(!is_panning_mode);
    else if (k.code == 't')
      people._choose_people_team((people.selected_team() + 1) % 4);  // red, blue, yellow, green
    int chosen = -2;
    if (k.code == engine::key::BACKSPACE || k.code == 'e') chosen = 0;
    for (const MaterialKey& m : MATERIAL_KEYS)
      if (k.code == m.key) chosen = m.id;
    if (chosen >= 0) {
      // Like a press on the menu: the brush pours again and the menu shows the choice.
      _choose_brush_material(chosen);
      hud._update_material_highlights();
      hud._update_menu_highlights();
    }
  }
}
