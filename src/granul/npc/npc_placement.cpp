// Placing NPCs: the player's press with its ring search for a free spot.
#include <cstdlib>

#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"
#include "granul/sim/world.h"

// A press becomes one new NPC: _place_player_npc searches growing rings around the pressed cell,
// and the first spot clear of other NPCs goes to _make_player_npc, which fills a record from the
// world's random draws. The finished record then joins active_npcs and is drawn.
NpcRef People::_make_player_npc(int kind_menu_id, int x, int y) {
  auto npc = std::make_shared<NpcRecord>();
  const NpcKind kind = npc_kind_for_menu_id(kind_menu_id);
  npc->id = state_._npc_id_counter++;
  npc->type = npc_type_name(kind);
  npc->team = npc_is_zombie_kind(kind) ? TEAM_ZOMBIES : state_.selected_team;
  npc->pos_x = x;
  npc->pos_y = y;
  // The draws follow the order of the record's keys.
  npc->dir = world_._get_lut_rand() > 0.5f ? 1 : -1;
  npc->hp = kind == NpcKind::ZombieTank ? static_cast<float>(world_._get_lut_rand_range(280.0, 320.0))
                                        : static_cast<float>(world_._get_lut_rand_range(85.0, 115.0));
  // Taken from the draw above, so a new NPC starts at full health whatever it rolled.
  npc->max_hp = npc->hp;
  npc->atk_dmg = static_cast<float>(world_._get_lut_rand_range(0.8, 1.25));
  npc->knockback_mult = static_cast<float>(world_._get_lut_rand_range(0.7, 1.3));
  npc->cowardice = static_cast<float>(world_._get_lut_rand_range(0.15, 0.45));
  npc->precision = static_cast<float>(world_._get_lut_rand_range(-0.6, 0.6));
  npc->heal_power = static_cast<float>(world_._get_lut_rand_range(15.0, 35.0));
  npc->is_fire_variant = world_._get_lut_rand() < 0.05f;
  npc->idle_emote_timer = static_cast<float>(world_._get_lut_rand_range(2.0, 5.0));
  npc->last_pos_x = x;
  npc->spawn_y = y;
  return npc;
}

void People::_place_player_npc(int kind_menu_id, int x, int y) {
  // The body is centred on the pressed column with its feet on the pressed row.
  const int ox = x - 1, oy = y - 4;
  const auto free_at = [&](int sx, int sy) {
    bool taken = false;
    _for_each_nearby_npc(sx, sy, 10.0, [&](const NpcRef& other) {
      // Two bodies 2 wide and 5 high overlap under these limits: beside an NPC at (10, 20), (12,
      // 20) is free but (11, 24) is taken.
      taken = std::abs(other->pos_x - sx) < 2 && std::abs(other->pos_y - sy) < 5;
      return taken;
    });
    return !taken;
  };
  // Rows below the press stop at dy = 1 while the search widens upwards and sideways. When no ring
  // has a free spot, nothing is placed.
  for (int radius = 0; radius <= NPC_PLACE_MAX_RING; ++radius)
    for (int dx = -radius; dx <= radius; ++dx)
      for (int dy = -radius; dy <= 1; ++dy) {
        // Inner cells were tried by smaller rings: at radius 2, dx = -1 with dy = 0 is skipped.
        const bool on_ring = radius == 0 || std::abs(dx) == radius || std::abs(dy) == radius;
        if (!on_ring || !free_at(ox + dx, oy + dy)) continue;
        NpcRef npc = _make_player_npc(kind_menu_id, ox + dx, oy + dy);
        state_.active_npcs.push_back(npc);
        _draw_npc_pixels(*npc);
        return;
      }
}
