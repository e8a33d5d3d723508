// The tsunami: a hump of raised liquid that sweeps the world from left to right in about a
// second, lifting the liquid under it.
#include <cmath>

#include "granul/disasters/disaster_tables.h"
#include "granul/granul_grid.h"

using namespace disaster;

void GranulGrid::_start_tsunami(int level) {
  tsunami_intensity = std::clamp(level, 0, 3);
  if (tsunami_intensity == 0) {
    tsunami_timer = 0.0;
    return;
  }
  tsunami_timer = TSUNAMI_SECONDS;
  tsunami_wave_x = 0.0f;
  _play_action_sound("tsunami");
}

void GranulGrid::_process_tsunami(double delta) {
  if (tsunami_timer <= 0.0) {
    const bool was_on = tsunami_intensity != 0;
    tsunami_intensity = 0;
    _stop_looping_player(tsunami_player);
    if (was_on) _update_menu_highlights();
    return;
  }
  tsunami_timer -= delta;
  tsunami_wave_x += static_cast<float>(grid_width * delta);
  if (tsunami_wave_x > grid_width + TSUNAMI_RUN_OUT) {
    // The timer runs on to its end; the wave does nothing more.
    if (tsunami_intensity != 0) {
      tsunami_intensity = 0;
      _update_menu_highlights();
    }
    return;
  }
  if (tsunami_intensity <= 0) return;

  // The cell's own tag word: ids past the catalogue have none.
  auto is_liquid = [this](int x, int y) {
    return GranulMaterial::has_tag(tags_array[static_cast<std::size_t>(y) * grid_width + x], GranulMaterial::LIQUID);
  };
  const int level = std::clamp(tsunami_intensity, 1, 3);
  const int radius = 25 + 20 * level;
  const double peak = 4.0 + 3.0 * level;
  const double sigma2 = (radius / 2.5) * (radius / 2.5);
  for (int o = -radius; o < radius; ++o) {
    const int x = static_cast<int>(tsunami_wave_x + o);
    if (x < 0 || x >= grid_width) continue;
    const int g = static_cast<int>(peak * std::exp(-(o * o) / (2.0 * sigma2)));
    if (g <= 1) continue;

    int surface = -1;
    int liquid = 0;
    for (int y = TSUNAMI_TOP_ROWS; y <= grid_height - 6; ++y) {
      const int t = _get_cell(x, y);
      if (t > 0 && is_liquid(x, y)) {
        surface = y;
        liquid = t;
        break;
      }
    }
    if (surface < 0) continue;

    for (int i = 0; i < g; ++i) {
      const int target = surface - i, source = surface + i + 1;
      if (target <= TSUNAMI_TOP_ROWS || source >= grid_height) continue;
      if (_get_cell(x, target) != 0) continue;
      _set_cell(x, target, liquid);
      if (_get_cell(x, source) > 0 && is_liquid(x, source)) _set_cell(x, source, 0);
    }
  }
}
