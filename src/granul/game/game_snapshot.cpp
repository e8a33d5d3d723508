// The game's snapshot: every part's section taken into one stored world, and a stored world
// brought into the current grid, which may have another size than the writer's: the old world
// keeps its bottom row at the bottom and sits centred across. Also the slot's picture and the
// lab's section, which read other parts too.
#include "granul/game/game_snapshot.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/variant.h"
#include "granul/granul_grid.h"
#include "granul/render/render.h"
#include "granul/lab/lab.h"
#include "granul/npc/npc_record_io.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/persistence/lab_slot_data.h"
#include "granul/persistence/snapshot.h"
#include "granul/render/cell_composition.h"

using engine::io::Variant;

namespace {

constexpr std::array<std::string_view, 4> NPC_REFERENCE_KEYS = {"social_target", "cached_target",
                                                                "cached_closest_enemy", "cached_closest_ally"};

template <typename T, typename A>
Variant array_of(const std::vector<T, A>& v) {
  return Variant(std::vector<T>(v.begin(), v.end()));
}

const std::vector<std::int32_t>* int32s(const Variant& data, const char* key) {
  const Variant* v = data.find(key);
  return v ? v->int32_array_if() : nullptr;
}

}  // namespace

Variant build_world_snapshot(const GranulGrid& g) {
  Variant s;
  s["width"] = g.grid_width;
  s["height"] = g.grid_height;
  s["grid"] = array_of(g.cells);
  s["charge"] = array_of(g.charge_array);
  s["tags"] = array_of(g.tags_array);
  s["cell_paint"] = array_of(g.cell_paint_colors);
  s["bg_paint"] = Variant(g.paint._stored_background());
  Variant::List npcs;
  npcs.reserve(g.people._npcs().size());
  for (const NpcRef& npc : g.people._npcs()) {
    if (!npc) continue;
    Variant record = stored_npc_form(*npc);
    for (std::string_view key : NPC_REFERENCE_KEYS)
      if (Variant* ref = record.find(key)) *ref = nullptr;
    npcs.push_back(std::move(record));
  }
  s["npcs"] = std::move(npcs);
  return s;
}

Variant stored_npc_form(const NpcRecord& npc) { return npc_to_variant(npc); }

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

engine::Image GranulGrid::_compose_slot_picture() const {
  const int tw = static_cast<int>(grid_width * 0.5), th = static_cast<int>(dynamic_grid_height * 0.5);
  engine::Image pic(tw, th);
  std::vector<std::uint8_t> own_palette;
  const std::vector<std::uint8_t>* palette = &render.palette_bytes();
  if (palette->empty()) {
    build_palette_bytes(*this, own_palette);
    palette = &own_palette;
  }
  const engine::Image& background_img = paint.background_img();
  const bool have_bg = background_img.width == grid_width && background_img.height == grid_height;
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      const std::size_t i = static_cast<std::size_t>(2 * ty) * grid_width + 2 * tx;
      const auto w = static_cast<std::uint32_t>(cells[i]);
      // The stored cell, never the frame image: sparks, rockets and glow stay out of the picture.
      const Rgba8 cell{static_cast<std::uint8_t>(w & 255), static_cast<std::uint8_t>((w >> 8) & 255), 0,
                       static_cast<std::uint8_t>(w >> 24)};
      Rgba8 bg{0, 0, 0, 0};
      if (have_bg) std::copy_n(background_img.at(2 * tx, 2 * ty), 4, bg.begin());
      const Rgba8 px = compose_cell_pixel(cell, bg, cell_paint_colors[i], *palette);
      std::copy(px.begin(), px.end(), pic.at(tx, ty));
    }
  return pic;
}

// The lab's cleaned records, as the lab itself writes and reads them.
Variant GranulGrid::_get_lab_data_for_save() const { return variant_from_json(lab._get_cleaned_lab_data()); }

void GranulGrid::_restore_lab_data_from_save(const Variant& lab_data) {
  _restore_lab_data(json_from_variant(lab_data));
}
