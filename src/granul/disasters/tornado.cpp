// The tornado: a funnel that drifts along the ground, comes down from the sky, then lifts and
// swirls what it meets, and for a while carries fire, acid or electricity once it has
// swallowed enough of it.
#include <cmath>

#include "granul/disasters/disaster_tables.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/lut_batch.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

using namespace disaster;

// Runs one funnel from start to end, its state held in tornado_. Starting it arms the timer and
// picks the columns; _process_tornado then drifts, lowers and draws it, and once it has landed
// calls _swirl_tornado_points. The swirl adds to the absorb counts, which _update_tornado_element
// reads on the next call to choose the element. Starting at level 0 zeroes the timer, so the next
// _process_tornado call stops the sound and hides the picture.
void Disasters::_start_tornado(int level) {
  tornado_.tornado_intensity = std::clamp(level, 0, 3);
  if (tornado_.tornado_intensity == 0) {
    tornado_.tornado_timer = 0.0;
    return;
  }
  tornado_.tornado_timer = TORNADO_SECONDS;
  tornado_.tornado_x = static_cast<float>(_lut_column());
  tornado_.tornado_target_x = static_cast<float>(_lut_column());
  tornado_.tornado_ground_y = 0.0f;
  tornado_.tornado_element = TORNADO_PLAIN;
  tornado_.tornado_element_timer = 0.0;
  _tornado_seen(TORNADO_PLAIN);
  _cue("tornado");
}

// Scans upwards and returns the top row of the lowest solid run: with rows 90 to 99 solid and 89
// empty it returns 90, whatever floats higher up. A column with no solid cell, or solid right up
// to TORNADO_GROUND_TOP_ROW, gives the bottom row.
int Disasters::_find_tornado_ground(int column) const {
  bool met_solid = false;
  for (int y = world_.grid_height - 1; y >= TORNADO_GROUND_TOP_ROW; --y) {
    const int t = world_._get_cell(column, y);  // -1 under the HUD: not solid
    const bool solid = t > 0 && t != mat::STEAM && t != mat::SMOKE;
    if (solid)
      met_solid = true;
    else if (met_solid)
      return y + 1;
  }
  return world_.grid_height - 1;
}

void Disasters::_process_tornado(double delta) {
  if (tornado_.tornado_timer <= 0.0) {
    const bool was_on = tornado_.tornado_intensity != 0;
    tornado_.tornado_intensity = 0;
    tornado_.tornado_element = TORNADO_PLAIN;
    tornado_.tornado_element_timer = 0.0;
    tornado_.tornado_visual_visible = false;
    _stop_loop(DisasterLoop::Tornado);
    if (was_on) _levels_changed();
    return;
  }
  tornado_.tornado_timer -= delta;
  _loop(DisasterLoop::Tornado, "tornado_loop");
  const int level = std::clamp(tornado_.tornado_intensity, 0, 3);

  // The easing below closes only part of the gap each call, so a new target is drawn within 5
  // columns of the old one instead of on arrival.
  if (std::abs(tornado_.tornado_x - tornado_.tornado_target_x) < 5.0f)
    tornado_.tornado_target_x = static_cast<float>(_lut_column());
  tornado_.tornado_x += static_cast<float>((tornado_.tornado_target_x - tornado_.tornado_x) * delta * 0.5);

  const int ground = _find_tornado_ground(static_cast<int>(tornado_.tornado_x));
  // Decided once, before this frame's easing: a funnel that arrives this frame still moves nothing.
  const bool landing = tornado_.tornado_ground_y < ground - TORNADO_LANDING_GAP;
  // The share of the gap closed per call, not per second: coming down from row 0 to ground at row
  // 200, the first call moves 30 rows.
  const double ease = landing ? 0.15 : (level == 3 ? 0.02 : 0.05);
  tornado_.tornado_ground_y += static_cast<float>((ground - tornado_.tornado_ground_y) * ease);

  if (level > 0) {
    _place_tornado_visual();
    _tornado_seen(tornado_.tornado_element);
    _update_tornado_element(delta);
    tornado_.tornado_material.set_number("intensity", static_cast<float>(level));
    tornado_.tornado_material.set_number("element_type", static_cast<float>(tornado_.tornado_element));
    tornado_.tornado_visual_time += static_cast<float>(delta);
    tornado_.tornado_material.set_number("time", tornado_.tornado_visual_time);
  }
  if (landing || level == 0) return;

  const double gy = tornado_.tornado_ground_y;
  if (world_._get_lut_rand() < 0.3) {
    world_._set_cell(static_cast<int>(tornado_.tornado_x + world_._get_lut_rand_range(-40, 40)), 2, mat::STEAM);
    world_._set_cell(static_cast<int>(tornado_.tornado_x + world_._get_lut_rand_range(-20, 20)), 1, mat::STEAM);
  }
  if (world_._get_lut_rand() < 0.4) {
    const int y = static_cast<int>(gy - world_._get_lut_rand() * 150.0);
    if (y > 0 && y < world_.grid_height) {
      // h is 0 at the ground and 1 at the top, so q is the same reach the swirl uses: at level 2,
      // 55 columns at the ground and 155 at the top.
      const double h = gy > 0.0 ? 1.0 - y / gy : 1.0;
      const double q = (25.0 + 15.0 * level) + 50.0 * level * h;
      world_._set_cell(static_cast<int>(tornado_.tornado_x + world_._get_lut_rand_range(-0.4 * q, 0.4 * q)), y,
                       mat::SMOKE);
    }
  }
  LutBatch draws(world_);
  _swirl_tornado_points(TORNADO_SAMPLES_PER_LEVEL * level);
}

void Disasters::_update_tornado_element(double delta) {
  if (tornado_.tornado_element_timer > 0.0) {
    tornado_.tornado_element_timer -= delta;
    if (tornado_.tornado_element_timer <= 0.0) {
      tornado_.tornado_element_timer = 0.0;
      tornado_.tornado_element = TORNADO_PLAIN;
    }
  }
  // Exponential decay: a long frame empties a count, it never turns it negative.
  const double keep = std::exp(-2.0 * std::max(0.0, delta));
  // At 60 calls a second keep is about 0.967, so a steady 10 swallowed samples a call level off
  // near 295: the thresholds test the rate of intake, not the total.
  tornado_.tornado_absorb_fire *= keep;
  tornado_.tornado_absorb_acid *= keep;
  tornado_.tornado_absorb_elec *= keep;

  int kind = TORNADO_PLAIN;
  // Electricity goes before acid and acid before fire when several are past their thresholds. Only
  // the winner's count is emptied; the others keep decaying and can take over on a later call.
  if (tornado_.tornado_absorb_elec > TORNADO_ELEC_THRESHOLD) {
    kind = TORNADO_ELECTRIC;
    tornado_.tornado_absorb_elec = 0.0;
  } else if (tornado_.tornado_absorb_acid > TORNADO_ACID_THRESHOLD) {
    kind = TORNADO_ACID;
    tornado_.tornado_absorb_acid = 0.0;
  } else if (tornado_.tornado_absorb_fire > TORNADO_FIRE_THRESHOLD) {
    kind = TORNADO_FIRE;
    tornado_.tornado_absorb_fire = 0.0;
  }
  if (kind == TORNADO_PLAIN) return;
  tornado_.tornado_element = kind;
  tornado_.tornado_element_timer = TORNADO_ELEMENT_SECONDS;
  _tornado_seen(kind);
}
