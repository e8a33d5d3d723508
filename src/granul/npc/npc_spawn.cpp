// NPCs created by an NPC blast.
#include <mutex>

#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"
#include "granul/sim/world.h"

namespace {
constexpr NpcKind BLAST_NPC_KINDS[] = {NpcKind::Warrior, NpcKind::Archer, NpcKind::Miner, NpcKind::Medic,
                                       NpcKind::Bomber};
}  // namespace

NpcRef People::_spawn_explosion_npc(int x, int y, int team) {
  // Blasts run on workers too: the list, the counter and the generator change under the lock.
  std::lock_guard lock(world_.sim_mutex);
  if (state_.active_npcs.size() > MAX_NPCS_FOR_BLAST_SPAWN) return nullptr;
  auto npc = std::make_shared<NpcRecord>();
  npc->id = state_._npc_id_counter++;
  npc->type = npc_type_name(BLAST_NPC_KINDS[world_.rng() % 5]);
  npc->team = team;
  npc->pos_x = x;
  npc->pos_y = y;
  npc->dir = world_._get_lut_rand() > 0.5f ? 1 : -1;
  npc->last_pos_x = x;
  npc->spawn_y = y;
  state_.active_npcs.push_back(npc);
  _draw_npc_pixels(*npc);
  return npc;
}
