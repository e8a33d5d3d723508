// What people do when the world tells them something: a blast hurts and flings them, an
// eraser kills those it touches, vortices pull and repellers push them, a blast full of people
// sets new ones down. Each runs at once, where the world raised it (often on a worker inside the
// step), under sim_mutex.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "granul/npc/people.h"
#include "granul/sim/living_constants.h"
#include "granul/sim/world.h"

namespace {
const Color BLAST_DEBRIS_COLOR = Color::hex(0x3A3A3A);
}  // namespace

void People::_blast_npcs(int x, int y, int radius) {
  if (radius <= 0) return;
  std::lock_guard lock(world_.sim_mutex);
  for (const NpcRef& npc : _get_nearby_npcs(x, y, radius + 5)) {
    const double dx = npc->pos_x - x, dy = npc->pos_y - y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d >= radius) continue;
    // Damage and fling fall off linearly to zero at the radius: at distance 5 of 20 the ratio is
    // 0.75, which costs 90 hp, or 45 for the controlled NPC.
    const double ratio = 1.0 - d / radius;
    double damage = 120.0 * ratio;
    if (npc == state_.controlled_npc) damage *= 0.5;
    npc->hp -= static_cast<float>(damage);
    npc->hit_flash = 12;
    npc->hit_type = NpcHit::Explosive;
    const double ux = d > 0 ? dx / d : 0.0, uy = d > 0 ? dy / d : -1.0;  // on the centre: straight up
    npc->vx = static_cast<float>(ux * ratio * 15.0);
    // Since y grows downward, the extra -6 lifts the victim even when the blast is level with it.
    npc->vy = static_cast<float>(uy * ratio * 15.0 - 6.0);
    for (int i = 0; i < 5; ++i) {
      const auto vx = static_cast<float>(world_._get_lut_rand_range(-50, 50));
      const auto vy = static_cast<float>(world_._get_lut_rand_range(-80, 0));
      _add_spark(npc->pos_x, npc->pos_y, vx, vy, BLAST_DEBRIS_COLOR, 0.6f);
    }
  }
}

// The test covers the 2 x 5 cells from the NPC's position, so touching any one of them kills. A
// negative radius counts as zero, which still hits a body covering the centre cell.
void People::_kill_npcs_in_disc(int cx, int cy, int radius) {
  const long long r = std::max(radius, 0), r2 = r * r;
  for (const NpcRef& npc : _get_nearby_npcs(cx, cy, static_cast<double>(r + 2))) {
    const int px0 = static_cast<int>(npc->pos_x), py0 = static_cast<int>(npc->pos_y);
    bool hit = false;
    for (int py = py0; py < py0 + 5 && !hit; ++py)
      for (int px = px0; px < px0 + 2 && !hit; ++px) {
        const long long ddx = px - cx, ddy = py - cy;
        hit = ddx * ddx + ddy * ddy <= r2;
      }
    if (hit) {
      npc->hp = 0.0f;
      // A flash of 1 is counted down to zero at the NPC's next turn, so it is removed then without
      // a lingering corpse.
      npc->hit_flash = 1;
    }
  }
}

void People::_push_npcs_by_force(const ForceEvent& e) {
  const int x = e.x, y = e.y;
  std::lock_guard lock(world_.sim_mutex);
  if (e.kind == ForceEvent::Vortex) {
    for (const NpcRef& npc : _get_nearby_npcs(x, y, VORTEX_NPC_RADIUS)) {
      const double dx = x - npc->pos_x, dy = y - npc->pos_y;
      const double len2 = dx * dx + dy * dy;
      if (len2 > VORTEX_NPC_RADIUS * VORTEX_NPC_RADIUS) continue;
      // The floor of 1 avoids dividing by zero for an NPC exactly on the centre, which then gets
      // no pull.
      const double d = std::max(1.0, std::sqrt(len2));
      npc->vx += static_cast<float>(dx / d * 0.1);
      npc->vy += static_cast<float>(dy / d * 0.1);
      if (len2 < VORTEX_SWALLOW_DIST2) npc->hp -= 10.0f;
    }
    return;
  }
  for (const NpcRef& npc : _get_nearby_npcs(x, y, REPEL_NPC_RADIUS)) {
    const double dx = npc->pos_x - x, dy = npc->pos_y - y;
    if (dx * dx + dy * dy > REPEL_NPC_RADIUS * REPEL_NPC_RADIUS) continue;
    // The floor of 9 caps the force at 35 / 3, about 11.7, near the centre. Seven cells to the
    // right the force is 5, adding 7.5 to vx and -3.5 to vy.
    const double q = std::max(dx * dx + dy * dy, 9.0), sq = std::sqrt(q);
    const double force = 35.0 / sq;
    npc->vx += static_cast<float>(dx / sq * force * 1.5);
    npc->vy += static_cast<float>(dy / sq * force - 3.5);
    if (world_._get_lut_rand() < 0.05f) npc->hp -= 1.0f;
  }
}

// _spawn_explosion_npc takes and releases sim_mutex itself, so the lock here is taken only
// afterwards, for the velocity. When the list is over its spawn limit it returns null and nothing
// happens.
void People::_spawn_blast_people(const PeopleBurstEvent& e, int team) {
  if (NpcRef npc = _spawn_explosion_npc(e.x, e.y, team)) {
    std::lock_guard lock(world_.sim_mutex);
    npc->vx = e.vx;
    npc->vy = e.vy;
  }
}
