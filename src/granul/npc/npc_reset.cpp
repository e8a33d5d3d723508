// The people's part of the reset and of a loaded world: the list of NPCs replaced as a whole.
#include <mutex>

#include "granul/npc/people.h"
#include "granul/sim/world.h"

void People::_clear_people() {
  std::lock_guard lock(world_.sim_mutex);
  state_.active_npcs.clear();
  state_.controlled_npc.reset();
  shots_.active_projectiles.clear();
  // The NPC grid is rebuilt from the now empty list, so no query finds a removed NPC.
  _update_npc_spatial_hash();
}

void People::_replace_people(std::vector<NpcRef> people) {
  std::lock_guard lock(world_.sim_mutex);
  state_.active_npcs = std::move(people);
}

void People::_continue_npc_ids_from(int counter) {
  std::lock_guard lock(world_.sim_mutex);
  state_._npc_id_counter = counter;
}
