// What the disasters do to people, asked for through their seams (game/world_event_wiring.cpp):
// a quake's jolt, a tornado's gust, a bomb's touch. The people's part never names a disaster.
#include <array>
#include <cmath>

#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"
#include "granul/sim/lut_batch.h"
#include "granul/sim/world.h"

namespace {
// Turns disasters into pushes, damage and emoji on the NPC records. A quake shakes everyone alive,
// while the tornado and the bomb first gather candidates around a point and then compare rows and
// columns themselves. Movement is passed on as speed; no position is changed here.
constexpr std::array<const char*, 3> QUAKE_EMOJI = {"\xF0\x9F\xAB\xA8", "\xF0\x9F\x98\xB1",
                                                    "\xF0\x9F\x98\xA8"};  // 🫨 😱 😨
}  // namespace

bool People::_npc_body_contains(const NpcRecord& npc, int x, int y) {
  // The far edges are excluded: a 2 x 5 body at (10, 20) covers columns 10 to 11 and rows 20 to
  // 24.
  const NpcBox box = npc_box(npc);
  const int px = static_cast<int>(npc.pos_x), py = static_cast<int>(npc.pos_y);
  return x >= px && x < px + box.w && y >= py && y < py + box.h;
}

void People::_jolt_npcs(int level) {
  LutBatch draws(world_);
  // At level 3 the sideways push stays within 1.2 either way, a hop adds up to 4.5 upward, and the
  // emoji chance is 6 percent.
  const double push = 0.4 * level;
  for (const NpcRef& npc : state_.active_npcs) {
    if (!npc || npc->hp <= 0.0f) continue;
    npc->vx += static_cast<float>(world_._get_lut_rand_range(-push, push));
    if (world_._get_lut_rand() < 0.05) npc->vy -= static_cast<float>(world_._get_lut_rand() * level * 1.5);
    if (world_._get_lut_rand() < 0.02 * level)
      _set_npc_emoji(*npc, QUAKE_EMOJI[static_cast<std::size_t>(world_.rng() % QUAKE_EMOJI.size())], 0.8);
  }
}

void People::_swirl_npcs(int rx, int ry, int dx, int dy, double pull, float damage, NpcHit hit) {
  for (const NpcRef& npc : _get_nearby_npcs(rx, ry, 15.0)) {
    if (!npc || std::abs(npc->pos_x - rx) > 3.0f || ry < npc->pos_y || ry > npc->pos_y + 6.0f) continue;
    npc->vx += static_cast<float>(dx * pull * 5.0);
    npc->vy += static_cast<float>(dy * 0.4);
    // With NpcHit::None the gust drags without hurting.
    if (hit != NpcHit::None) {
      npc->hp -= damage;
      npc->hit_flash = 4;
      npc->hit_type = hit;
    }
    if (world_._get_lut_rand() < 0.05) _set_npc_emoji(*npc, "\xF0\x9F\x98\xB1", 1.0);  // 😱
  }
}

bool People::_bomb_touches_npc(int gx, int gy) {
  for (const NpcRef& npc : _get_nearby_npcs(gx, gy, 12.0)) {
    if (!npc || npc->hp <= 0.0f || npc->team == -1) continue;
    // The bomb covers 2 x 2 cells with (gx, gy) as the bottom right one.
    for (int y = gy - 1; y <= gy; ++y)
      for (int x = gx - 1; x <= gx; ++x)
        if (_npc_body_contains(*npc, x, y)) return true;
  }
  return false;
}
