// The people's part of the reset and of a loaded world: the list of NPCs replaced as a whole.
#include <cstdint>
#include <mutex>

#include "engine/io/variant.h"
#include "granul/npc/npc_record_io.h"
#include "granul/npc/people.h"
#include "granul/sim/world.h"

using engine::io::Point2i;
using engine::io::Variant;

namespace {
// A stored record moved by the offsets, its references and per-place timers cleared; false when
// it falls outside a grid of W x H (or has no position to move).
bool move_stored_record(Variant& npc, int dx, int dy, int W, int H) {
  const Variant* pos = npc.is_map() ? npc.find("pos") : nullptr;
  if (!pos || !pos->is_point()) return false;
  const Point2i old = pos->as_point();
  const std::int64_t nx = std::int64_t{old.x} - dx, ny = std::int64_t{old.y} - dy;
  if (nx < 0 || nx >= W || ny < 0 || ny >= H) return false;
  npc["pos"] = Point2i{static_cast<std::int32_t>(nx), static_cast<std::int32_t>(ny)};
  auto shift = [&](const char* key, int by) {
    Variant* v = npc.find(key);
    if (!v) return;
    if (v->is_int())
      *v = v->as_int() - by;
    else if (v->is_real())
      *v = v->as_real() - by;
  };
  shift("last_render_x", dx);
  shift("last_pos_x", dx);
  shift("last_render_y", dy);
  shift("spawn_y", dy);
  for (const char* key : {"social_target", "cached_target", "cached_closest_enemy", "cached_closest_ally"})
    npc[key] = nullptr;
  npc["social_timer"] = 0.0;
  npc["stuck_timer"] = 0.0;
  return true;
}
}  // namespace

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

void People::_place_stored_people(const std::vector<Variant>& records, int dx, int dy) {
  std::vector<NpcRef> placed;
  for (const Variant& stored : records) {
    Variant record = stored;
    if (!move_stored_record(record, dx, dy, world_.grid_width, world_.grid_height)) continue;
    if (NpcRef npc = npc_from_variant(record)) placed.push_back(std::move(npc));
  }
  _replace_people(std::move(placed));
}
