// The tornado: a funnel that drifts along the ground, comes down from the sky, then lifts and
// swirls what it meets, and for a while carries fire, acid or electricity once it has
// swallowed enough of it.
#include <cmath>

#include "granul/disasters/disaster_tables.h"
#include "granul/granul_grid.h"
#include "granul/sim/lut_batch.h"
#include "granul/sim/material_ids.h"

using namespace disaster;

void GranulGrid::_start_tornado(int level) {
  tornado_intensity = std::clamp(level, 0, 3);
  if (tornado_intensity == 0) {
    tornado_timer = 0.0;
    return;
  }
  tornado_timer = TORNADO_SECONDS;
  tornado_x = static_cast<float>(_lut_column());
  tornado_target_x = static_cast<float>(_lut_column());
  tornado_ground_y = 0.0f;
  tornado_element = TORNADO_PLAIN;
  tornado_element_timer = 0.0;
  progress._record_tornado_discovery(TORNADO_PLAIN);
  _play_action_sound("tornado");
}

int GranulGrid::_find_tornado_ground(int column) const {
  bool met_solid = false;
  for (int y = grid_height - 1; y >= TORNADO_GROUND_TOP_ROW; --y) {
    const int t = _get_cell(column, y);  // -1 under the HUD: not solid
    const bool solid = t > 0 && t != mat::STEAM && t != mat::SMOKE;
    if (solid)
      met_solid = true;
    else if (met_solid)
      return y + 1;
  }
  return grid_height - 1;
}

void GranulGrid::_process_tornado(double delta) {
  if (tornado_timer <= 0.0) {
    const bool was_on = tornado_intensity != 0;
    tornado_intensity = 0;
    tornado_element = TORNADO_PLAIN;
    tornado_element_timer = 0.0;
    tornado_visual_visible = false;
    _stop_looping_player(tornado_player);
    if (was_on) _update_menu_highlights();
    return;
  }
  tornado_timer -= delta;
  _manage_looping_player(tornado_player, "tornado_loop");
  const int level = std::clamp(tornado_intensity, 0, 3);

  if (std::abs(tornado_x - tornado_target_x) < 5.0f) tornado_target_x = static_cast<float>(_lut_column());
  tornado_x += static_cast<float>((tornado_target_x - tornado_x) * delta * 0.5);

  const int ground = _find_tornado_ground(static_cast<int>(tornado_x));
  // Decided once, before this frame's easing: a funnel that arrives this frame still moves nothing.
  const bool landing = tornado_ground_y < ground - TORNADO_LANDING_GAP;
  const double ease = landing ? 0.15 : (level == 3 ? 0.02 : 0.05);
  tornado_ground_y += static_cast<float>((ground - tornado_ground_y) * ease);

  if (level > 0) {
    _place_tornado_visual();
    progress._record_tornado_discovery(tornado_element);
    _update_tornado_element(delta);
    tornado_material.set_number("intensity", static_cast<float>(level));
    tornado_material.set_number("element_type", static_cast<float>(tornado_element));
    tornado_visual_time += static_cast<float>(delta);
    tornado_material.set_number("time", tornado_visual_time);
  }
  if (landing || level == 0) return;

  const double gy = tornado_ground_y;
  if (_get_lut_rand() < 0.3) {
    _set_cell(static_cast<int>(tornado_x + _get_lut_rand_range(-40, 40)), 2, mat::STEAM);
    _set_cell(static_cast<int>(tornado_x + _get_lut_rand_range(-20, 20)), 1, mat::STEAM);
  }
  if (_get_lut_rand() < 0.4) {
    const int y = static_cast<int>(gy - _get_lut_rand() * 150.0);
    if (y > 0 && y < grid_height) {
      const double h = gy > 0.0 ? 1.0 - y / gy : 1.0;
      const double q = (25.0 + 15.0 * level) + 50.0 * level * h;
      _set_cell(static_cast<int>(tornado_x + _get_lut_rand_range(-0.4 * q, 0.4 * q)), y, mat::SMOKE);
    }
  }
  LutBatch draws(*this);
  for (int n = TORNADO_SAMPLES_PER_LEVEL * level; n > 0; --n) _swirl_tornado_point();
}

void GranulGrid::_update_tornado_element(double delta) {
  if (tornado_element_timer > 0.0) {
    tornado_element_timer -= delta;
    if (tornado_element_timer <= 0.0) {
      tornado_element_timer = 0.0;
      tornado_element = TORNADO_PLAIN;
    }
  }
  // Exponential decay: a long frame empties a count, it never turns it negative.
  const double keep = std::exp(-2.0 * std::max(0.0, delta));
  tornado_absorb_fire *= keep;
  tornado_absorb_acid *= keep;
  tornado_absorb_elec *= keep;

  int kind = TORNADO_PLAIN;
  if (tornado_absorb_elec > TORNADO_ELEC_THRESHOLD) {
    kind = TORNADO_ELECTRIC;
    tornado_absorb_elec = 0.0;
  } else if (tornado_absorb_acid > TORNADO_ACID_THRESHOLD) {
    kind = TORNADO_ACID;
    tornado_absorb_acid = 0.0;
  } else if (tornado_absorb_fire > TORNADO_FIRE_THRESHOLD) {
    kind = TORNADO_FIRE;
    tornado_absorb_fire = 0.0;
  }
  if (kind == TORNADO_PLAIN) return;
  tornado_element = kind;
  tornado_element_timer = TORNADO_ELEMENT_SECONDS;
  progress._record_tornado_discovery(kind);
}
