// Who is near, who is a friend, and whether a body fits.
#include <algorithm>
#include <limits>

#include "engine/platform/platform.h"
#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
// The fit test and the search for an enemy share two tools: a walk over the spatial grid's
// buckets, which yields candidates only, and the ally test, which decides whom to ignore. Each
// caller narrows the candidates itself, by boxes or by squared distance. Both fetch the zombie
// flag once before the walk and pass it to the ally test.
bool boxes_overlap(int ax, int ay, NpcBox a, int bx, int by, NpcBox b) {
  return ax < bx + b.w && bx < ax + a.w && ay < by + b.h && by < ay + a.h;
}
}  // namespace

std::vector<NpcRef> People::_get_nearby_npcs(double px, double py, double radius) const {
  std::vector<NpcRef> found;
  // Whole buckets are returned, so some results lie beyond the radius: around x = 40 with radius
  // 10, buckets 0 and 1 cover columns 0 to 63.
  _for_each_nearby_npc(px, py, radius, [&](const NpcRef& npc) {
    found.push_back(npc);
    return false;
  });
  return found;
}

bool People::_is_zombie(const NpcRecord& npc) { return npc_is_zombie_kind(npc_kind(npc)); }

void People::_update_zombie_presence() {
  state_._cached_has_zombies = std::any_of(state_.active_npcs.begin(), state_.active_npcs.end(),
                                           [](const NpcRef& n) { return n && n->alive() && _is_zombie(*n); });
}

bool People::_is_ally(const NpcRecord& me, const NpcRecord& other, bool has_zombies) {
  const bool me_zombie = _is_zombie(me), other_zombie = _is_zombie(other);
  // This comes before the team test, so a zombie and a living NPC are enemies even with equal team
  // numbers.
  if (me_zombie || other_zombie) return me_zombie && other_zombie;
  // Every team stands together while the dead walk.
  return has_zombies || me.team == other.team;
}

NpcRef People::_find_closest_enemy(const NpcRecord& me, double radar_range) const {
  const bool zombies = _has_active_zombies();
  NpcRef best;
  double best_d2 = radar_range * radar_range;
  _for_each_nearby_npc(me.pos_x, me.pos_y, radar_range, [&](const NpcRef& other) {
    if (!other->alive() || _is_ally(me, *other, zombies)) return false;
    const double dx = other->pos_x - me.pos_x, dy = other->pos_y - me.pos_y;
    const double d2 = dx * dx + dy * dy;
    // The strict comparison leaves out an enemy exactly at the range: at offset (6, 8) with range
    // 10, 100 < 100 fails. On a tie the first one found stays.
    if (d2 < best_d2) {
      best_d2 = d2;
      best = other;
    }
    return false;
  });
  return best;
}

bool People::_can_npc_fit(int gx, int gy, const NpcRecord* moving_npc) const {
  const NpcBox box = moving_npc ? npc_box(*moving_npc) : NpcBox{};
  // This must precede the cell loop, which indexes the array unchecked. In a grid 100 wide, a box
  // 2 wide fits up to gx = 98.
  if (gx < 0 || gy < 0 || gx + box.w - 1 >= world_.grid_width || gy + box.h - 1 >= world_.dynamic_grid_height)
    return false;
  // The box lies in the playfield: its cells are read straight from the array.
  for (int y = gy; y < gy + box.h; ++y)
    for (int x = gx; x < gx + box.w; ++x) {
      const int id = cell_id(cell_load(world_.cells, static_cast<std::size_t>(y) * world_.grid_width + x));
      if (id == mat::EMPTY || id == mat::SMOKE || id == mat::FIRE || id == mat::STEAM) continue;
      const std::int64_t tags =
          id >= 0 && id < MATERIAL_COUNT ? world_.material_tags_raw[static_cast<std::size_t>(id)] : 0;
      // NPC cells pass here, or a body would be stopped by its own pixels; other bodies are judged
      // by their boxes below.
      if (tags & (GranulMaterial::PLANT | GranulMaterial::NPC)) continue;
      return false;
    }
  // Without a moving NPC there is no team to compare, so the terrain alone decides.
  if (!moving_npc) return true;
  const bool zombies = _has_active_zombies();
  bool blocked = false;
  // The boxes first: most neighbours in the buckets stand clear, and the team test is the dearer.
  _for_each_nearby_npc(gx, gy, 15.0, [&](const NpcRef& other) {
    if (!boxes_overlap(gx, gy, box, other->pos_x, other->pos_y, npc_box(*other))) return false;
    blocked = other.get() != moving_npc && !_is_ally(*moving_npc, *other, zombies);
    return blocked;
  });
  return !blocked;
}

void People::_set_npc_emoji(NpcRecord& npc, std::string_view emoji_text, double duration) {
  // The same text already showing keeps its timer.
  if (npc.current_emoji == emoji_text) return;
  npc.current_emoji = std::string(emoji_text);
  npc.emoji_timer = static_cast<float>(duration);
}

std::int64_t People::_npc_clock_msec() const {
  // _miner_dig spaces its sound by 3000 of these units, so a listener's clock must count
  // milliseconds too.
  return listeners.clock_msec ? listeners.clock_msec() : engine::platform::ticks_msec();
}
