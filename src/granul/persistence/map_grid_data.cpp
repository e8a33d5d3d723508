// A stored world brought into the current grid, which may have another size than the writer's:
// the old world keeps its bottom row at the bottom and sits centred across.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/variant.h"
#include "granul/granul_grid.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/persistence/snapshot.h"

using engine::io::Variant;

namespace {

const std::vector<std::int32_t>* int32s(const Variant& data, const char* key) {
  const Variant* v = data.find(key);
  return v ? v->int32_array_if() : nullptr;
}

}  // namespace

// Each part places its own section at the offsets the stored form decides: the world its
// arrays, paint the background layer, the people their records.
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
    if (const Variant* npcs = data.find("npcs")) people._place_stored_people(*npcs->list_if(), dx, dy);
  }
  _mark_element_paint_dirty();
  paint._request_background_redraw();
}
