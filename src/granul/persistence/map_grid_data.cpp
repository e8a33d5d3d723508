// A stored world brought into the current grid, which may have another size than the writer's:
// the old world keeps its bottom row at the bottom and sits centred across.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/variant.h"
#include "granul/granul_grid.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/persistence/snapshot.h"

using engine::io::Point2i;
using engine::io::Variant;

namespace {

const std::vector<std::int32_t>* int32s(const Variant& data, const char* key) {
  const Variant* v = data.find(key);
  return v ? v->int32_array_if() : nullptr;
}

// An NPC record moved by the offsets, its references and per-place timers cleared; false when
// it falls outside the new grid.
bool move_npc_record(Variant& npc, int dx, int dy, int W, int H) {
  const Point2i old = npc.find("pos")->as_point();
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

// Each part places its own section: the world its arrays, paint the background layer, the
// people their records (moved here by the offsets, which are the stored form's business).
void GranulGrid::_map_grid_data(const Variant& data) {
  std::string reason;
  if (!validate_snapshot(data, &reason)) {
    engine::log_line("snapshot: not mapped (" + reason + ")");
    return;
  }
  std::lock_guard lock(sim_mutex);
  if (const Variant* counter = data.find("npc_id_counter"))
    people._continue_npc_ids_from(static_cast<int>(std::clamp<std::int64_t>(counter->as_int(), 0, INT32_MAX)));

  if (const Variant* wv = data.find("width")) {
    const int w = static_cast<int>(wv->as_int());
    const int h = static_cast<int>(data.find("height")->as_int());
    const int W = grid_width, H = grid_height;
    const int dy = h - H;
    const int dx = (w - W) / 2;  // truncated towards zero
    const Variant* tv = data.find("tags");
    _place_stored_cells(StoredCells{w, h, int32s(data, "grid"), int32s(data, "charge"),
                                    tv ? tv->int64_array_if() : nullptr, int32s(data, "cell_paint")},
                        dx, dy);
    if (const auto* bg = int32s(data, "bg_paint")) paint._place_stored_background(*bg, w, h, dx, dy);
    if (const Variant* npcs = data.find("npcs")) {
      std::vector<NpcRef> placed;
      for (const Variant& stored : *npcs->list_if()) {
        Variant record = stored;
        if (!move_npc_record(record, dx, dy, W, H)) continue;
        if (NpcRef npc = npc_from_stored_form(record)) placed.push_back(std::move(npc));
      }
      people._replace_people(std::move(placed));
    }
  }
  _mark_element_paint_dirty();
  paint._request_background_redraw();
}
