// Rain, acid rain and lightning: clouds along the top, drops a few rows below them, bolts in a
// storm, and grass sprouting where the rain falls on sand and earth.
#include <algorithm>
#include <string>

#include "granul/disasters/disaster_tables.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

using namespace disaster;

namespace {
// Steps all the disasters in a fixed order through _process and makes the weather itself. Rain has
// no timer: _process_weather acts on each call while either rain level is above 0, adding clouds
// and drops, then perhaps a bolt or grass. Its chances and places are drawn from the world's
// shared random table, so adding or moving a draw changes the numbers that later steps get.
double rain_chance(int level) { return RAIN_CHANCE[static_cast<std::size_t>(std::clamp(level, 1, 3) - 1)]; }
}  // namespace

// Takes one draw. The min keeps a draw of 1.0 inside the grid: at width 400 it would give column
// 400 and becomes 399. _quake_picks and _swirl_tornado_points repeat these column and row
// expressions, so they must change together.
int Disasters::_lut_column() {
  return std::min(static_cast<int>(world_._get_lut_rand() * world_.grid_width), world_.grid_width - 1);
}
int Disasters::_lut_row() {
  return std::min(static_cast<int>(world_._get_lut_rand() * world_.grid_height), world_.grid_height - 1);
}

void Disasters::_process(double delta) {
  _process_weather();
  _process_earthquake(delta);
  _process_tornado(delta);
  _process_tsunami(delta);
  _process_bombardero(delta);
}

// Clears the levels without calling _levels_changed, and the next _process finds them already 0
// and does not report them either. The funnel picture is hidden by that next _process_tornado
// call.
void Disasters::_reset_all_disasters() {
  levels_.current_weather = 0;
  levels_.acid_rain_intensity = 0;
  levels_.earthquake_intensity = 0;
  levels_.earthquake_timer = 0.0;
  tornado_.tornado_intensity = 0;
  tornado_.tornado_timer = 0.0;
  levels_.tsunami_intensity = 0;
  levels_.tsunami_timer = 0.0;
  bomber_.bombardero_intensity = 0;
  bomber_.bombardero_pending_checks.clear();
  levels_.lava_rain_intensity = levels_.met_storm_intensity = levels_.black_hole_intensity =
      levels_.sinkhole_intensity = levels_.sand_storm_intensity = 0;
  for (DisasterLoop loop :
       {DisasterLoop::Weather, DisasterLoop::Quake, DisasterLoop::Tornado, DisasterLoop::Tsunami, DisasterLoop::Bomber})
    _stop_loop(loop);
}

void Disasters::_process_weather() {
  const int current_weather = levels_.current_weather, acid_rain_intensity = levels_.acid_rain_intensity;
  if (current_weather <= 0 && acid_rain_intensity <= 0) {
    _stop_loop(DisasterLoop::Weather);
    return;
  }
  // The stronger rain picks the sound and allows lightning, so acid rain at level 3 storms even
  // without plain rain.
  const int m = std::clamp(std::max(current_weather, acid_rain_intensity), 1, 3);
  _loop(DisasterLoop::Weather, "weather_" + std::to_string(m));

  for (int i = 0; i < CLOUD_CELLS; ++i) world_._set_cell(_lut_column(), CLOUD_ROW, mat::STEAM);

  auto drops = [&](int level, int id) {
    if (level <= 0 || world_._get_lut_rand() >= rain_chance(level)) return;
    for (int i = 0; i < 2 * level; ++i) {
      const int x = _lut_column();
      world_._set_cell(x, DROP_FIRST_ROW + static_cast<int>(world_._get_lut_rand() * DROP_ROWS), id);
    }
  };
  drops(current_weather, mat::WATER);
  drops(acid_rain_intensity, mat::ACID);

  if (m == 3 && world_._get_lut_rand() < LIGHTNING_CHANCE) _strike_lightning();
  if (levels_.current_weather > 0 && world_._get_lut_rand() < GRASS_CHANCE) _sprout_rain_grass();
}

void Disasters::_sprout_rain_grass() {
  for (int i = 0; i < GRASS_PROBES; ++i) {
    const int x = _lut_column();
    const int y = static_cast<int>(world_._get_lut_rand() * (world_.grid_height - 10)) + 5;
    const int t = world_._get_cell(x, y);
    if ((t != mat::EARTH && t != mat::SAND) || world_._get_cell(x, y - 1) != mat::EMPTY) continue;
    if (world_._get_lut_rand() >= GRASS_SPROUT_CHANCE) continue;
    world_._set_cell(x, y - 1, mat::GRASS);
    // A sprout on one of the first six probes lets the search go on, so one call can plant
    // several; from the seventh on, the first sprout ends it.
    if (i > 5) break;
  }
}

void Disasters::_strike_lightning() {
  _cue("lightning");
  const int x = _lut_column();
  for (int y = 0; y < world_.grid_height; ++y) {
    // Read before the bolt overwrites the cell, as the old material decides whether it stops here.
    // It passes through steam, smoke and water, and explodes only at the first other material.
    const int t = world_._get_cell(x, y);  // -1 under the HUD
    world_._set_cell(x, y, mat::ELECTRICITY);
    if (t > 0 && t != mat::STEAM && t != mat::SMOKE && t != mat::WATER) {
      world_._explode(x, y, LIGHTNING_RADIUS);
      return;
    }
  }
}
