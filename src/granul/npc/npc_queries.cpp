// Finding NPCs near a point.
#include <cmath>

#include "granul/granul_grid.h"

std::vector<NpcRef> GranulGrid::_get_nearby_npcs(double px, double py, double radius) const {
  std::vector<NpcRef> found;
  for (const NpcRef& npc : active_npcs)
    if (std::abs(npc->pos_x - px) <= radius && std::abs(npc->pos_y - py) <= radius) found.push_back(npc);
  return found;
}
