// A note sets the people dancing.
#include <array>
#include <mutex>

#include "granul/npc/people.h"
#include "granul/sim/random_picks.h"
#include "granul/sim/world.h"

// Gives each living NPC an 85 percent roll to dance for 3.5 seconds under a randomly drawn emoji.
// The world's sim_mutex is held for the whole pass, covering the list, the records and the random
// draws.
void People::_trigger_npc_dance() {
  static constexpr std::array<const char*, 4> DANCE_EMOJI = {"🎵", "🕺", "💃", "🎶"};
  std::lock_guard lock(world_.sim_mutex);
  for (const NpcRef& npc : state_.active_npcs) {
    if (!npc || npc->hp <= 0.0f) continue;
    if (world_._get_lut_rand() >= 0.85f) continue;
    npc->dance_timer = 3.5f;
    npc->has_spotted_enemy = false;
    npc->recently_celebrated = false;
    npc->celebration_mode = 3;  // a dance without fireworks
    _set_npc_emoji(*npc, DANCE_EMOJI[random_below(world_.rng, DANCE_EMOJI.size())], 3.5);
  }
}
