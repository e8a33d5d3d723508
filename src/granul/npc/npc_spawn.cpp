// NPCs created by an NPC blast.
#include <mutex>

#include "granul/granul_grid.h"

namespace {
constexpr std::size_t MAX_NPCS_FOR_BLAST_SPAWN = 100;
constexpr const char* BLAST_NPC_KINDS[] = {"warrior", "archer", "miner", "medic", "bomber"};
}  // namespace

NpcRef GranulGrid::_spawn_explosion_npc(int x, int y, int team) {
  // Blasts run on workers too: the list, the counter and the generator change under the lock.
  std::lock_guard lock(sim_mutex);
  if (active_npcs.size() > MAX_NPCS_FOR_BLAST_SPAWN) return nullptr;
  auto npc = std::make_shared<NpcRecord>();
  npc->id = _npc_id_counter++;
  npc->type = BLAST_NPC_KINDS[rng() % 5];
  npc->team = team;
  npc->pos_x = static_cast<float>(x);
  npc->pos_y = static_cast<float>(y);
  npc->dir = _get_lut_rand() > 0.5f ? 1 : -1;
  npc->hp = 100.0f;
  npc->max_hp = 100.0f;
  active_npcs.push_back(npc);
  return npc;
}
