// The tsunami: a hump of raised liquid that sweeps the world from left to right in about a
// second, lifting the liquid under it.
#include <cmath>

#include "granul/disasters/disaster_tables.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/world.h"

using namespace disaster;

// Moves a crest across the grid at one world width per second and reshapes the liquid around it
// directly in the cells, with no stored wave shape. Starting sets the timer and puts the crest at
// column 0; _process_tsunami does the rest. The level drops to 0 once the crest has run out past
// the right edge, while the timer still decides when the sound stops.
void Disasters::_start_tsunami(int level) {
  levels_.tsunami_intensity = std::clamp(level, 0, 3);
  if (levels_.tsunami_intensity == 0) {
    levels_.tsunami_timer = 0.0;
    return;
  }
  levels_.tsunami_timer = TSUNAMI_SECONDS;
  levels_.tsunami_wave_x = 0.0f;
  _cue("tsunami");
}

void Disasters::_process_tsunami(double delta) {
  if (levels_.tsunami_timer <= 0.0) {
    const bool was_on = levels_.tsunami_intensity != 0;
    levels_.tsunami_intensity = 0;
    _stop_loop(DisasterLoop::Tsunami);
    if (was_on) _levels_changed();
    return;
  }
  levels_.tsunami_timer -= delta;
  levels_.tsunami_wave_x += static_cast<float>(world_.grid_width * delta);
  if (levels_.tsunami_wave_x > world_.grid_width + TSUNAMI_RUN_OUT) {
    // The timer runs on to its end; the wave does nothing more.
    if (levels_.tsunami_intensity != 0) {
      levels_.tsunami_intensity = 0;
      _levels_changed();
    }
    return;
  }
  if (levels_.tsunami_intensity <= 0) return;

  // The cell's own tag word: ids past the catalogue have none.
  auto is_liquid = [this](int x, int y) {
    return GranulMaterial::has_tag(world_.tags_array[static_cast<std::size_t>(y) * world_.grid_width + x],
                                   GranulMaterial::LIQUID);
  };
  const int level = std::clamp(levels_.tsunami_intensity, 1, 3);
  const int radius = 25 + 20 * level;
  const double peak = 4.0 + 3.0 * level;
  const double sigma2 = (radius / 2.5) * (radius / 2.5);
  for (int o = -radius; o < radius; ++o) {
    const int x = static_cast<int>(levels_.tsunami_wave_x + o);
    if (x < 0 || x >= world_.grid_width) continue;
    // A bell curve over the distance from the crest. At level 1 the peak is 7 and the spread 18
    // columns, so g is 7 at the crest, 4 at 18 columns and too small to act beyond 28.
    const int g = static_cast<int>(peak * std::exp(-(o * o) / (2.0 * sigma2)));
    if (g <= 1) continue;

    int surface = -1;
    int liquid = 0;
    for (int y = TSUNAMI_TOP_ROWS; y <= world_.grid_height - 6; ++y) {
      const int t = world_._get_cell(x, y);
      if (t > 0 && is_liquid(x, y)) {
        surface = y;
        liquid = t;
        break;
      }
    }
    if (surface < 0) continue;

    for (int i = 0; i < g; ++i) {
      // Cells pair up around the surface: with it at row 100, i = 1 fills 99 and empties 102, i =
      // 2 fills 98 and empties 103. At i = 0 the target is the surface itself, already full. Only
      // liquid sources are emptied, so the bed is not dug out.
      const int target = surface - i, source = surface + i + 1;
      if (target <= TSUNAMI_TOP_ROWS || source >= world_.grid_height) continue;
      if (world_._get_cell(x, target) != 0) continue;
      world_._set_cell(x, target, liquid);
      if (world_._get_cell(x, source) > 0 && is_liquid(x, source)) world_._set_cell(x, source, 0);
    }
  }
}
