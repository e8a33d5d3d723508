// A bomber bomb in flight: it falls under gravity and bursts on the first person or cell it
// touches. The overlay draws it; it never writes itself into the grid.
#include <cmath>

#include "granul/disasters/disaster_tables.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/world.h"

using namespace disaster;

bool Disasters::_step_bomber_bomb(BomberBomb& bomb, double delta) {
  bomb.x += static_cast<float>(bomb.vx * delta);
  bomb.y += static_cast<float>(bomb.vy * delta);
  bomb.vy += static_cast<float>(BOMB_GRAVITY * delta);
  bomb.life -= static_cast<float>(delta);
  const int gx = static_cast<int>(bomb.x), gy = static_cast<int>(bomb.y);
  if (!(std::abs(bomb.x) < 1e6f && std::abs(bomb.y) < 1e6f) || !world_._in_playfield(gx, gy) || bomb.life <= 0.0f)
    return true;

  // Bombs belong to no team: they burst on any person who is not a zombie.
  if (people.bomb_touches && people.bomb_touches(gx, gy)) {
    world_._explode(gx, gy, bomb.explosion_radius);
    return true;
  }
  // Cells outside the playfield are not something to land on.
  for (int y = gy - 1; y <= gy; ++y)
    for (int x = gx - 1; x <= gx; ++x)
      if (world_._get_cell(x, y) > 0) {
        world_._explode(gx, gy, bomb.explosion_radius);
        return true;
      }
  return false;
}
