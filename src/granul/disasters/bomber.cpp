// The bomber plane: one crossing of the sky at a quarter of the world's width per second,
// with a chance of a bomb at each of its evenly spaced drop points.
#include <algorithm>

#include "granul/disasters/disaster_tables.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/world.h"

using namespace disaster;

namespace {
// The level is clamped before indexing, so 0 reads the first row and 7 the third.
const BomberLevel& bomber_level(int level) {
  return BOMBER_LEVELS[static_cast<std::size_t>(std::clamp(level, 1, 3) - 1)];
}
}  // namespace

void Disasters::_start_bombardero(int level) {
  BomberState& b = bomber_;
  b.bombardero_intensity = level;
  const int grid_width = world_.grid_width;
  // One table draw picks the side; the start column below depends on it, so it comes first.
  b.bombardero_dir = world_._get_lut_rand() < 0.5 ? 1.0f : -1.0f;
  b.bombardero_speed = grid_width / 4.0f;
  b.bombardero_y = BOMBER_ROW;
  b.bombardero_x = b.bombardero_dir > 0 ? -BOMBER_EDGE : grid_width + BOMBER_EDGE;

  const BomberLevel& row = bomber_level(b.bombardero_intensity);
  b.bombardero_drop_prob = static_cast<float>(row.drop_chance);
  b.bombardero_pending_checks.clear();
  // Each point sits mid-way in its equal share of the width, 15 columns kept free at both ends: a
  // 430-wide grid with 4 points gives 65, 165, 265 and 365.
  for (int i = 0; i < row.drop_points; ++i)
    b.bombardero_pending_checks.push_back(15.0f + (grid_width - 30.0f) * (i + 0.5f) / row.drop_points);
  // Flight order matters: _process_bombardero stops looking at the first point not yet reached.
  if (b.bombardero_dir < 0) std::reverse(b.bombardero_pending_checks.begin(), b.bombardero_pending_checks.end());

  if (!b.bomber_sprite && canvas_) _load_bomber_sprite(*canvas_);
  _loop(DisasterLoop::Bomber, "bomber_engine");
  if (sound.loop_volume) sound.loop_volume(DisasterLoop::Bomber, BOMBER_ENGINE_DB);
}

// Zero intensity is what ends the stepping and drawing; the sprite stays for the next flight.
void Disasters::_stop_bombardero() {
  bomber_.bombardero_intensity = 0;
  bomber_.bombardero_pending_checks.clear();
  _stop_loop(DisasterLoop::Bomber);
}

void Disasters::_process_bombardero(double delta) {
  BomberState& b = bomber_;
  if (b.bombardero_intensity <= 0) return;
  b.bombardero_x += static_cast<float>(b.bombardero_dir * b.bombardero_speed * delta);
  auto reached = [&](float point) { return b.bombardero_dir > 0 ? b.bombardero_x >= point : b.bombardero_x <= point; };
  std::size_t passed = 0;
  // A long frame can pass several points. Each gets its own draw, and any bombs leave from the
  // plane's present position.
  while (passed < b.bombardero_pending_checks.size() && reached(b.bombardero_pending_checks[passed])) {
    ++passed;
    if (world_._get_lut_rand() < b.bombardero_drop_prob) _spawn_bomber_bomb(b.bombardero_x, b.bombardero_y);
  }
  // Passed points go, whether or not they dropped, so none is drawn for twice.
  b.bombardero_pending_checks.erase(b.bombardero_pending_checks.begin(),
                                    b.bombardero_pending_checks.begin() + static_cast<std::ptrdiff_t>(passed));
  const bool gone =
      b.bombardero_dir > 0 ? b.bombardero_x > world_.grid_width + BOMBER_EDGE : b.bombardero_x < -BOMBER_EDGE;
  if (gone) {
    // Stopping comes first, so the listener already reads level 0.
    _stop_bombardero();
    _levels_changed();
  }
}

void Disasters::_spawn_bomber_bomb(double x, double y) {
  const int level = bomber_.bombardero_intensity;
  BomberBomb bomb;
  bomb.x = static_cast<float>(x);
  bomb.y = static_cast<float>(y);
  bomb.vx = bomber_.bombardero_dir * BOMB_DRIFT;
  bomb.vy = BOMB_FALL;
  bomb.life = BOMB_LIFE;
  // Level 2 gives 12, level 3 gives 20, anything else 6.
  bomb.explosion_radius = level >= 2 && level <= 3 ? bomber_level(level).bomb_radius : 6;
  if (people.launch_bomb) people.launch_bomb(bomb);
  _cue("bomb_drop", 0.05);
}
