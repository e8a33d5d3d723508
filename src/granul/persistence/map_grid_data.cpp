// A stored world brought into the current grid, which may have another size than the writer's:
// the old world keeps its bottom row at the bottom and sits centred across.
#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/io/variant.h"
#include "granul/granul_grid.h"
#include "granul/persistence/snapshot.h"
#include "granul/sim/cell_access.h"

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

void GranulGrid::_map_grid_data(const Variant& data) {
  std::string reason;
  if (!validate_snapshot(data, &reason)) {
    engine::log_line("snapshot: not mapped (" + reason + ")");
    return;
  }
  std::lock_guard lock(sim_mutex);
  if (const Variant* counter = data.find("npc_id_counter"))
    _npc_id_counter = static_cast<int>(std::clamp<std::int64_t>(counter->as_int(), 0, INT32_MAX));

  const Variant* wv = data.find("width");
  if (wv) {
    const int w = static_cast<int>(wv->as_int());
    const int h = static_cast<int>(data.find("height")->as_int());
    const int W = grid_width, H = grid_height;
    const int dy = h - H;
    const int dx = (w - W) / 2;  // truncated towards zero
    const auto& grid = *int32s(data, "grid");
    const auto* charge = int32s(data, "charge");
    const auto* cell_paint = int32s(data, "cell_paint");
    const Variant* tv = data.find("tags");
    const auto* tags = tv ? tv->int64_array_if() : nullptr;

    const int y0 = std::max(0, -dy), y1 = std::min(H, h - dy);
    const int x0 = std::max(0, -dx), x1 = std::min(W, w - dx);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::size_t from = static_cast<std::size_t>(y + dy) * w + (x + dx);
        const std::size_t to = static_cast<std::size_t>(y) * W + x;
        const std::int32_t word = grid[from];
        cell_store(cells, to, word);
        if (charge) cell_store(charge_array, to, (*charge)[from]);
        if (tags) cell_store(tags_array, to, (*tags)[from]);
        if (cell_paint) cell_store(cell_paint_colors, to, (*cell_paint)[from]);
        const std::int32_t c = charge ? (*charge)[from] : 0;
        if (c > 0) {
          _register_charge(static_cast<std::int32_t>(to));
          _set_glow(static_cast<int>(to), std::min(c, 255));
        }
        if (word != 0) {
          if (cell_id(word) == METRONOME_ID) active_metronome_indices.insert(static_cast<std::int32_t>(to));
          _activate_chunk(x, y);
        }
      }

    // Charge and paint arrived without the writes that mark their chunks.
    _invalidate_chunk_presence();

    if (const auto* bg = int32s(data, "bg_paint")) {
      const bool fits = background_img.width == W && background_img.height == H;
      if (!fits) background_img = engine::Image(W, H);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const auto p = static_cast<std::uint32_t>((*bg)[static_cast<std::size_t>(y + dy) * w + (x + dx)]);
          if ((p >> 24) == 0) continue;  // transparent: the new pixel stays as it is
          std::uint8_t* px = background_img.at(x, y);
          px[0] = static_cast<std::uint8_t>(p & 255);
          px[1] = static_cast<std::uint8_t>((p >> 8) & 255);
          px[2] = static_cast<std::uint8_t>((p >> 16) & 255);
          px[3] = static_cast<std::uint8_t>(p >> 24);
        }
      background_dirty = true;
    }

    if (const Variant* npcs = data.find("npcs")) {
      active_npcs.clear();
      for (const Variant& stored : *npcs->list_if()) {
        Variant record = stored;
        if (!move_npc_record(record, dx, dy, W, H)) continue;
        if (NpcRef npc = npc_from_stored_form(record)) active_npcs.push_back(std::move(npc));
      }
    }
  }
  element_paint_dirty = true;
  background_dirty = true;
}
