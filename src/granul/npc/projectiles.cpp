// Arrows, rocks and bombs in flight. Bombs fall by the bomber's rule; arrows and rocks arrive
// with the projectile rules.
#include <algorithm>

#include "granul/granul_grid.h"

void GranulGrid::_process_projectiles(double delta) {
  std::vector<ProjectileRecord> kept;
  kept.reserve(active_projectiles.size());
  for (ProjectileRecord& p : active_projectiles)
    if (p.type != "bomber_bomb" || !_step_bomber_bomb(p, delta)) kept.push_back(std::move(p));
  active_projectiles = std::move(kept);
}
