// Rain, acid rain and lightning: clouds along the top, drops a few rows below them, bolts in a
// storm, and grass sprouting where the rain falls on sand and earth.
#include <algorithm>
#include <string>

#include "granul/disasters/disaster_tables.h"
#include "granul/granul_grid.h"
#include "granul/sim/material_ids.h"

using namespace disaster;

namespace {
double rain_chance(int level) { return RAIN_CHANCE[static_cast<std::size_t>(std::clamp(level, 1, 3) - 1)]; }
}  // namespace

void GranulGrid::_process_weather() {
  if (current_weather <= 0 && acid_rain_intensity <= 0) {
    _stop_looping_player(weather_player);
    return;
  }
  const int m = std::clamp(std::max(current_weather, acid_rain_intensity), 1, 3);
  _manage_looping_player(weather_player, "weather_" + std::to_string(m));

  for (int i = 0; i < CLOUD_CELLS; ++i) _set_cell(_lut_column(), CLOUD_ROW, mat::STEAM);

  auto drops = [&](int level, int id) {
    if (level <= 0 || _get_lut_rand() >= rain_chance(level)) return;
    for (int i = 0; i < 2 * level; ++i) {
      const int x = _lut_column();
      _set_cell(x, DROP_FIRST_ROW + static_cast<int>(_get_lut_rand() * DROP_ROWS), id);
    }
  };
  drops(current_weather, mat::WATER);
  drops(acid_rain_intensity, mat::ACID);

  if (m == 3 && _get_lut_rand() < LIGHTNING_CHANCE) _strike_lightning();
  if (current_weather > 0 && _get_lut_rand() < GRASS_CHANCE) _sprout_rain_grass();
}

void GranulGrid::_sprout_rain_grass() {
  for (int i = 0; i < GRASS_PROBES; ++i) {
    const int x = _lut_column();
    const int y = static_cast<int>(_get_lut_rand() * (grid_height - 10)) + 5;
    const int t = _get_cell(x, y);
    if ((t != mat::EARTH && t != mat::SAND) || _get_cell(x, y - 1) != mat::EMPTY) continue;
    if (_get_lut_rand() >= GRASS_SPROUT_CHANCE) continue;
    _set_cell(x, y - 1, mat::GRASS);
    if (i > 5) break;
  }
}

void GranulGrid::_strike_lightning() {
  _play_action_sound("lightning");
  const int x = _lut_column();
  for (int y = 0; y < grid_height; ++y) {
    const int t = _get_cell(x, y);  // -1 under the HUD
    _set_cell(x, y, mat::ELECTRICITY);
    if (t > 0 && t != mat::STEAM && t != mat::SMOKE && t != mat::WATER) {
      _explode(x, y, LIGHTNING_RADIUS);
      return;
    }
  }
}
