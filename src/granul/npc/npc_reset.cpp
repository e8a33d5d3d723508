// The people's part of the reset and of a loaded world: the list of NPCs replaced as a whole.
#include <mutex>

#include "granul/granul_grid.h"

void GranulGrid::_clear_people() {
  // Nobody drives an NPC of the old world, nor waits to pick one.
  if (controlled_npc || is_selecting_npc_to_control) _stop_controlling_npc(true);
  std::lock_guard lock(sim_mutex);
  active_npcs.clear();
  controlled_npc.reset();
  active_projectiles.clear();
  // The NPC grid is rebuilt from the now empty list, so no query finds a removed NPC.
  _update_npc_spatial_hash();
}

void GranulGrid::_replace_people(std::vector<NpcRef> people) {
  std::lock_guard lock(sim_mutex);
  active_npcs = std::move(people);
}

void GranulGrid::_continue_npc_ids_from(int counter) {
  std::lock_guard lock(sim_mutex);
  _npc_id_counter = counter;
}
