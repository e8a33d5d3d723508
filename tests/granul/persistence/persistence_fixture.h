#pragma once
// Worlds full of state for the snapshot and save-slot tests, their data files in a temporary folder.
#include <gtest/gtest.h>

#include <random>

#include "engine/io/temp_data_dir.h"
#include "engine/io/variant.h"
#include "granul/lab/lab.h"
#include "granul/npc/people_rig.h"
#include "granul/paint/paint_rig.h"
#include "granul/persistence/snapshot.h"
#include "world_fixture.h"

// Every cell of every array set from a seeded generator (valid cell words), a painted background
// and a few NPCs standing on whole cells.
inline void fill_busy_world(GranulGrid& g, std::uint32_t seed) {
  g.lab._bind_custom_materials();  // the lab's three materials, as a started game has them
  std::mt19937 rng(seed);
  const std::size_t n = static_cast<std::size_t>(g.grid_width) * g.grid_height;
  for (std::size_t i = 0; i < n; ++i) {
    const int id = static_cast<int>(rng() % 3) == 0 ? 0 : static_cast<int>(rng() % MATERIAL_COUNT);
    g.cells[i] = make_cell(id, static_cast<int>(rng() % 3));
    g.charge_array[i] = static_cast<int>(rng() % 5) == 0 ? static_cast<std::int32_t>(rng() % 400) : 0;
    g.tags_array[i] = static_cast<std::int64_t>((std::uint64_t{rng()} << 32) | rng());
    // The lab's materials carry the tags their slot gives them: restoring the slot binds them so.
    if (id >= 900 && id <= 902) g.tags_array[i] = g.material_tags_raw[static_cast<std::size_t>(id)];
    g.cell_paint_colors[i] = static_cast<int>(rng() % 4) == 0 ? static_cast<std::int32_t>(rng()) : 0;
  }
  g.paint._make_background();
  for (auto& b : PaintRig::background(g.paint).pixels) b = static_cast<std::uint8_t>(rng());
  g.people._replace_people({});
  const char* kinds[] = {"warrior", "archer", "zombie_tank"};
  for (int k = 0; k < 3; ++k) {
    auto npc = std::make_shared<NpcRecord>();
    npc->pos_x = static_cast<float>(5 + 10 * k);
    npc->pos_y = static_cast<float>(g.grid_height - 8);
    npc->type = kinds[k];
    npc->team = k - 1;
    npc->hp = 50.5f + k;
    npc->id = 7 + k;
    npc->dir = k == 1 ? -1 : 1;
    npc->current_emoji = k == 2 ? "\xF0\x9F\xA7\x9F" : "";
    PeopleRig::npcs(g.people).push_back(npc);
  }
  g.people._continue_npc_ids_from(42);
}

inline std::vector<std::int32_t> cells_of(const GranulGrid& g) { return {g.cells.begin(), g.cells.end()}; }
