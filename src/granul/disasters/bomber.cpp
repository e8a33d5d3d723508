// The bomber plane: one crossing of the sky at a quarter of the world's width per second,
// with a chance of a bomb at each of its evenly spaced drop points.
#include <algorithm>

#include "engine/audio/audio_engine.h"
#include "granul/disasters/disaster_tables.h"
#include "granul/granul_grid.h"

using namespace disaster;

namespace {
const BomberLevel& bomber_level(int level) {
  return BOMBER_LEVELS[static_cast<std::size_t>(std::clamp(level, 1, 3) - 1)];
}
}  // namespace

void GranulGrid::_start_bombardero() {
  bombardero_dir = _get_lut_rand() < 0.5 ? 1.0f : -1.0f;
  bombardero_speed = grid_width / 4.0f;
  bombardero_y = BOMBER_ROW;
  bombardero_x = bombardero_dir > 0 ? -BOMBER_EDGE : grid_width + BOMBER_EDGE;

  const BomberLevel& row = bomber_level(bombardero_intensity);
  bombardero_drop_prob = static_cast<float>(row.drop_chance);
  bombardero_pending_checks.clear();
  for (int i = 0; i < row.drop_points; ++i)
    bombardero_pending_checks.push_back(15.0f + (grid_width - 30.0f) * (i + 0.5f) / row.drop_points);
  if (bombardero_dir < 0) std::reverse(bombardero_pending_checks.begin(), bombardero_pending_checks.end());

  if (!bomber_sprite) _load_bomber_sprite();
  _manage_looping_player(bombardero_player, "bomber_engine");
  if (bombardero_player) bombardero_player->set_volume_db(BOMBER_ENGINE_DB);
}

void GranulGrid::_stop_bombardero() {
  bombardero_intensity = 0;
  bombardero_pending_checks.clear();
  _stop_looping_player(bombardero_player);
}

void GranulGrid::_process_bombardero(double delta) {
  if (bombardero_intensity <= 0) return;
  bombardero_x += static_cast<float>(bombardero_dir * bombardero_speed * delta);
  auto reached = [&](float point) { return bombardero_dir > 0 ? bombardero_x >= point : bombardero_x <= point; };
  std::size_t passed = 0;
  while (passed < bombardero_pending_checks.size() && reached(bombardero_pending_checks[passed])) {
    ++passed;
    if (_get_lut_rand() < bombardero_drop_prob) _spawn_bomber_bomb(bombardero_x, bombardero_y);
  }
  bombardero_pending_checks.erase(bombardero_pending_checks.begin(),
                                  bombardero_pending_checks.begin() + static_cast<std::ptrdiff_t>(passed));
  const bool gone = bombardero_dir > 0 ? bombardero_x > grid_width + BOMBER_EDGE : bombardero_x < -BOMBER_EDGE;
  if (gone) {
    _stop_bombardero();
    _update_menu_highlights();
  }
}

void GranulGrid::_spawn_bomber_bomb(double x, double y) {
  ProjectileRecord bomb;
  bomb.type = ProjectileKind::BomberBomb;
  bomb.x = static_cast<float>(x);
  bomb.y = static_cast<float>(y);
  bomb.vx = bombardero_dir * BOMB_DRIFT;
  bomb.vy = BOMB_FALL;
  bomb.team = -1;
  bomb.life = BOMB_LIFE;
  bomb.explosion_radius =
      bombardero_intensity >= 2 && bombardero_intensity <= 3 ? bomber_level(bombardero_intensity).bomb_radius : 6;
  _launch_projectile(bomb);
  _play_action_sound("bomb_drop", 0.05);
}
