// The step skips the rising pass and the search for water where a chunk cannot hold them; these
// tests hold that bookkeeping to its promise: the same world as without it, and never less than
// what is really there.
#include <gtest/gtest.h>

#include <random>

#include "granul/history/history.h"
#include "granul/lab/lab.h"
#include "granul/sim/chunk_presence.h"
#include "granul/sim/material_ids.h"
#include "world_fixture.h"

namespace {

// Sparse bits of everything, with room to move: rising smoke and fire, water reaching sand,
// primed explosives, electricity, a volcano.
void paint_mix(GranulGrid& g, std::uint32_t seed) {
  const int ids[] = {mat::SAND,  mat::WATER,     mat::LAVA,  mat::WOOD,      mat::FIRE,  mat::ACID,
                     mat::TNT,   mat::GUNPOWDER, mat::GRASS, mat::OIL,       mat::ICE,   mat::CEMENT_FRESH,
                     mat::METAL, mat::EARTH,     mat::SMOKE, mat::FIREWORKS, mat::STONE, mat::ELECTRICITY};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(ids)) - 1);
  std::uniform_int_distribution<int> px(0, g.grid_width - 1), py(0, g.dynamic_grid_height - 1);
  for (int i = 0; i < 60; ++i)
    g._draw_circle(px(rng), py(rng), std::uniform_int_distribution<int>(0, 3)(rng), ids[pick(rng)]);
  g._set_cell(g.grid_width / 2, g.dynamic_grid_height - 2, mat::VOLCANO_ERUPTING);
  // Paint on some of it, which every swap must carry along.
  for (int i = 0; i < 6; ++i) g._paint_elements_circle(px(rng), py(rng), 7, {0.9f, 0.2f, 0.4f, 1.0f});
}

std::uint8_t true_bits(const GranulGrid& g, std::size_t chunk) {
  const int cx = static_cast<int>(chunk % g.chunks_x), cy = static_cast<int>(chunk / g.chunks_x);
  std::uint8_t bits = 0;
  for (int y = cy * CHUNK_SIZE; y < std::min((cy + 1) * CHUNK_SIZE, g.dynamic_grid_height); ++y)
    for (int x = cx * CHUNK_SIZE; x < std::min((cx + 1) * CHUNK_SIZE, g.grid_width); ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * g.grid_width + x;
      if (g.cells[i] != 0) bits |= presence_bits(cell_id(g.cells[i]), g.tags_array[i]);
      if (g.charge_array[i] > 0 || g.cell_paint_colors[i] != 0) bits |= PRESENCE_CARRIED;
      if (g.cells[i] != 0 && g.tags_array[i] != material_tags_of(g, g.cells[i])) bits |= PRESENCE_OWN_TAGS;
    }
  return bits;
}

}  // namespace

TEST(ChunkPresence, SkippingWorkChangesNothingInTheWorld) {
  // Two worlds on one thread from the same seed; one forgets what its chunks hold before every
  // step, so it never skips anything. They must stay identical cell for cell.
  auto a = make_world(80, 72, 64, 21, 1);
  auto b = make_world(80, 72, 64, 21, 1);
  for (auto* w : {a.get(), b.get()}) paint_mix(w->grid(), 5);
  for (int step = 0; step < 400; ++step) {
    if (step == 150)
      for (auto* w : {a.get(), b.get()}) paint_mix(w->grid(), 6);  // a second stroke on a busy world
    b->grid()._invalidate_chunk_presence();
    a->step();
    b->step();
    if (step % 50 == 49) {
      ASSERT_EQ(a->grid().cells, b->grid().cells) << "step " << step;
      ASSERT_EQ(a->grid().charge_array, b->grid().charge_array) << "step " << step;
      ASSERT_EQ(a->grid().cell_paint_colors, b->grid().cell_paint_colors) << "step " << step;
    }
  }
  // The skipping did happen: some chunks of the busy world were known to hold nothing rising.
  int skippable = 0;
  for (std::size_t c = 0; c < a->grid().chunk_presence.size(); ++c)
    skippable += (chunk_may_hold(a->grid(), c) & PRESENCE_RISING) == 0;
  EXPECT_GT(skippable, 0);
}

TEST(ChunkPresence, EveryChunkIsKnownToHoldAtLeastWhatItHolds) {
  auto w = make_world(96, 80, 72, 3, 4);
  GranulGrid& g = w->grid();
  g.inline_step_cells = 0;  // workers marking and seeing at the same time
  paint_mix(g, 9);
  int steps_with_own_tags = 0;
  for (int step = 0; step < 300; ++step) {
    if (step % 40 == 0) g._draw_circle(8 + step % 80, 10, 3, step % 80 < 40 ? mat::WATER : mat::SMOKE);
    if (step == 200) g.history.undo_history();  // a wholesale change of the arrays
    w->step();
    bool own_tags = false;
    for (std::size_t c = 0; c < g.chunk_presence.size(); ++c) {
      const std::uint8_t truth = true_bits(g, c);
      own_tags |= (truth & PRESENCE_OWN_TAGS) != 0;
      const std::uint8_t missing = static_cast<std::uint8_t>(truth & ~chunk_may_hold(g, c));
      ASSERT_EQ(missing, 0) << "chunk " << c << " after step " << step;
    }
    steps_with_own_tags += own_tags;
  }
  // Blinking primed explosives and melting stone did keep tag words not their material's.
  EXPECT_GT(steps_with_own_tags, 0);
}

TEST(ChunkPresence, ACellChangedInPlaceKeepsItsOldBehaviourUntilRewritten) {
  // An id changed in place (a primed TNT blinking, stone melting under a lava bomb) keeps the tag
  // word of what it was: stone turned to sand in mid-air stays put, as stone does, while sand
  // drawn beside it falls. The step takes tags from the catalogue only where no such cell is.
  auto w = make_world(64, 48, -1, 5, 1);
  GranulGrid& g = w->grid();
  for (int x = 20; x < 24; ++x) g._set_cell(x, 10, mat::STONE);
  g._set_cell(40, 10, mat::SAND);
  w->step(3);
  const int changed = cell_index(g, 21, 10);
  g._replace_id_in_place(changed, mat::SAND);
  EXPECT_NE(chunk_may_hold(g, presence_chunk_of(g, 21, 10)) & PRESENCE_OWN_TAGS, 0);
  w->step(20);
  EXPECT_EQ(cell_id(g.cells[static_cast<std::size_t>(changed)]), mat::SAND);
  EXPECT_EQ(g.tags_array[static_cast<std::size_t>(changed)], g.material_tags_raw[mat::STONE]);
  EXPECT_EQ(cell_id(g.cells[static_cast<std::size_t>(cell_index(g, 40, 10))]), mat::EMPTY);  // the drawn grain fell
  // Rewritten, it is sand through and through, and the chunk forgets it once rescanned.
  g._set_cell(21, 10, mat::EMPTY);
  g._set_cell(21, 10, mat::SAND);
  w->step(2 * static_cast<int>(PRESENCE_RESCAN_PERIOD));
  EXPECT_EQ(cell_id(g.cells[static_cast<std::size_t>(changed)]), mat::EMPTY);
  EXPECT_EQ(chunk_may_hold(g, presence_chunk_of(g, 21, 10)) & PRESENCE_OWN_TAGS, 0);
}

TEST(ChunkPresence, WaterFarAwayIsNotSearchedForButWaterNearIsFound) {
  auto w = make_world(128, 64, -1, 1, 1);
  GranulGrid& g = w->grid();
  // A drop held in a stone cup on the floor.
  g._set_cell(99, 63, mat::STONE);
  g._set_cell(101, 63, mat::STONE);
  g._set_cell(100, 63, mat::WATER);
  w->step(2);
  // A grain at (10, 63) looks 16 x 8 around: no chunk there holds water.
  EXPECT_FALSE(g._may_hold_near(10, 63, 16, 8, PRESENCE_WATER));
  EXPECT_FALSE(g._has_id_in_lookup(cell_index(g, 10, 63), mat::WATER, g.oval_lookup_16x8));
  EXPECT_TRUE(g._may_hold_near(92, 63, 16, 8, PRESENCE_WATER));
  EXPECT_TRUE(g._has_id_in_lookup(cell_index(g, 92, 63), mat::WATER, g.oval_lookup_16x8));
}

TEST(ChunkPresence, TheCataloguesRoutesFollowItsTagsThroughALabChange) {
  // The falling pass routes a cell by tables kept beside the catalogue's tags; a lab material
  // whose flags change must be routed by its new tags from then on.
  auto w = make_world(32, 32, -1, 2, 1);
  GranulGrid& g = w->grid();
  const auto routes_follow_tags = [&g] {
    for (int id = 0; id < MATERIAL_COUNT; ++id) {
      const std::int64_t tags = g.material_tags_raw[static_cast<std::size_t>(id)];
      if (g.material_routes.falling[static_cast<std::size_t>(id)] != falling_route(id, tags)) return id;
      if (g.material_routes.presence[static_cast<std::size_t>(id)] != presence_bits(id, tags)) return id;
      if (g.material_routes.near[static_cast<std::size_t>(id)] != neighbor_bits(id, tags)) return id;
      if (g.material_routes.run[static_cast<std::size_t>(id)] != run_bits(id, tags)) return id;
    }
    if (g.material_routes.run[MATERIAL_COUNT] != 0) return MATERIAL_COUNT;
    return -1;
  };
  EXPECT_EQ(routes_follow_tags(), -1);
  g.lab._bind_custom_materials();
  g._set_cell(10, 4, 900);
  g.lab.lab_custom_data()[0].tags = {"GRAV_UP", "INCENDIARY"};
  g.lab._bind_custom_materials();
  EXPECT_EQ(routes_follow_tags(), -1);
  EXPECT_NE(g.material_routes.falling[900] & ROUTE_RISES, 0);
  EXPECT_EQ(g.material_routes.near[900], NEAR_INCENDIARY);
  w->step(6);
  EXPECT_EQ(cell_id(g.cells[static_cast<std::size_t>(cell_index(g, 10, 0))]), 900);  // it rose
}
