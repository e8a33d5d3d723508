// The earthquake: its shake, its shuffle and its end.
#include <algorithm>

#include "disaster_fixture.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/render/render_rig.h"
#include "granul/sim/material_ids.h"

namespace {

// A world of mixed materials with two blocks of NPC pixels.
void build_quake_scene(GranulGrid& g) {
  // Materials lie in patches 9 wide and 7 high, with one cell in five left empty. At (1, 70), 7 +
  // 210 = 217 leaves 2 when divided by 5, so the cell is filled, with ids[(0 + 10) % 6], which is
  // OIL. The NPC blocks are painted last, over the patches, and need a grid of at least 83 by 156.
  const int ids[] = {mat::SAND, mat::WATER, mat::STONE, mat::EARTH, mat::OIL, mat::METAL};
  for (int y = g.grid_height / 3; y < g.grid_height; ++y)
    for (int x = 0; x < g.grid_width; ++x)
      if ((x * 7 + y * 3) % 5 != 0) g._set_cell(x, y, ids[(x / 9 + y / 7) % 6]);
  fill_rect(g, 30, 100, 31, 104, 1000);
  fill_rect(g, 80, 150, 82, 155, 1061);
}

TEST(Earthquake, KeepsEveryMaterialCountAndNeverMovesNpcPixels) {
  for (int level : {1, 3}) {
    auto w = make_world(135, 191, -1, 11);
    GranulGrid& g = w->grid();
    build_quake_scene(g);
    // Empty cells are counted too, as id 0, so a swap with an empty cell must also leave the
    // counts equal.
    const auto counts = material_counts(g);
    const auto before = g.cells;
    g.disasters._start_earthquake(level);
    // One second, less than the shortest quake, so every one of the 60 steps shakes the ground.
    for (int f = 0; f < 60; ++f) g.disasters._process_earthquake(1.0 / 60);
    EXPECT_EQ(material_counts(g), counts);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      moved += g.cells[i] != before[i];
      const auto id = static_cast<std::size_t>(cell_id(before[i]));
      if (GranulMaterial::has_tag(g.material_tags_raw[id], GranulMaterial::NPC)) {
        EXPECT_EQ(g.cells[i], before[i]) << "NPC pixel at " << i;
      }
    }
    EXPECT_GT(moved, 300) << "the ground did shake";
  }
}

TEST(Earthquake, ShakeReachesItsForceButNeverMore) {
  struct Case {
    int level;
    float force;
  };
  for (const Case c : {Case{1, 6.0f}, Case{2, 12.0f}, Case{3, 15.0f}}) {
    auto w = make_world(40, 40);
    GranulGrid& g = w->grid();
    g.disasters._start_earthquake(c.level);
    float widest = 0.0f;
    // Even the shortest quake gives about 300 steps with two offsets each, enough for the widest
    // to come within a tenth of the force: between 5.4 and 6 at level 1.
    while (g.disasters.earthquake_timer() > 0.0) {
      g.disasters._process_earthquake(1.0 / 60);
      widest = std::max({widest, std::abs(g.render.display_rect().x), std::abs(g.render.display_rect().y)});
    }
    EXPECT_LE(widest, c.force);
    EXPECT_GT(widest, 0.9f * c.force);
    EXPECT_EQ(g.disasters.earthquake_intensity(), 0);
    // The picture is back in the middle only after a step that follows the end, so one more is run
    // before looking.
    g.disasters._process_earthquake(1.0 / 60);
    EXPECT_EQ(g.render.display_rect().x, 0.0f);
    EXPECT_EQ(g.render.display_rect().y, 0.0f);
  }
}

TEST(Earthquake, LastsFiveToSevenSeconds) {
  auto w = make_world(20, 20);
  GranulGrid& g = w->grid();
  // Each start falls on a quake already running and must set the time anew; adding to what is left
  // would soon pass 7 s.
  for (int i = 0; i < 50; ++i) {
    g.disasters._start_earthquake(2);
    EXPECT_GE(g.disasters.earthquake_timer(), 5.0);
    EXPECT_LE(g.disasters.earthquake_timer(), 7.0);
  }
  // Starting at level 0 acts as a stop and clears the timer as well.
  g.disasters._start_earthquake(0);
  EXPECT_EQ(g.disasters.earthquake_timer(), 0.0);
  EXPECT_EQ(g.disasters.earthquake_intensity(), 0);
}

// A table draw of exactly 1.0 picks the last column and row, not one past the grid.
TEST(Earthquake, ADrawOfOnePicksTheLastCell) {
  auto w = make_world(40, 30);
  GranulGrid& g = w->grid();
  // Per shuffle try: column, row (1.0 each), then dx and dy of -1 at level 1.
  const float pattern[4] = {1.0f, 1.0f, 0.4375f, 0.4375f};
  // The shake takes the first two draws, so the first try starts at entry 3.
  for (int i = 0; i < LUT_SIZE; ++i) g.random_lut[static_cast<std::size_t>(i)] = pattern[(i + 1) % 4];
  g._lut_state = 0;
  g._set_cell(39, 29, mat::SAND);
  g.disasters._start_earthquake(1);
  DisastersRig::levels(g.disasters).earthquake_timer = 1.0;
  // Set back again after the start, since any number drawn there would shift the pattern. A draw
  // moves the cursor first, so the shake reads entries 1 and 2.
  g._lut_state = 0;
  g.disasters._process_earthquake(1.0 / 60);
  // Column 1.0 * 40 = 40 is held to 39 and row 30 to 29; the offset is -8 + 16 * 0.4375 = -1 both
  // ways, so the sand goes to (38, 28). Later tries pick (39, 29) and (17, 13) in turn, both
  // empty, so it stays there.
  EXPECT_EQ(id_at(g, 39, 29), mat::EMPTY);
  EXPECT_EQ(id_at(g, 38, 28), mat::SAND);
}

// The shuffle as drawn number by number: where each swap lands, on plain copies of the cells
// and their tags.
void drawn_shuffle(const GranulGrid& g, int level, std::vector<std::int32_t>& cells, std::vector<std::int64_t>& tags,
                   std::uint32_t& cursor) {
  // Only the index is wrapped, never the cursor, because the test compares the cursor with the
  // grid's own as a plain count.
  const auto draw = [&] { return g.random_lut[++cursor & (LUT_SIZE - 1)]; };
  const double reach = level * 8.0;
  const int w = g.grid_width, h = g.grid_height;
  const auto npc = [&](std::size_t i) { return GranulMaterial::has_tag(tags[i], GranulMaterial::NPC); };
  for (int n = 4000 * level; n > 0; --n) {
    const int x = std::min(static_cast<int>(draw() * w), w - 1);
    const int y = std::min(static_cast<int>(draw() * h), h - 1);
    const std::size_t i = static_cast<std::size_t>(y) * w + x;
    // An empty or NPC cell ends the try after two draws instead of four. Drawing the offsets
    // before this check would shift every later pick.
    if (cells[i] == 0 || npc(i)) continue;
    // The cast cuts towards zero, so at level 1 any draw between 0.4375 and 0.5625 gives an offset
    // of 0. The column offset must be drawn before the row offset.
    const int tx = x + static_cast<int>(-reach + 2.0 * reach * draw());
    const int ty = y + static_cast<int>(-reach + 2.0 * reach * draw());
    // A target outside the grid is dropped, not moved to the edge, and its four draws stay used.
    if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
    const std::size_t j = static_cast<std::size_t>(ty) * w + tx;
    // An empty target is fine, so material can move into a gap. Both ends must lie above
    // dynamic_grid_height.
    if (npc(j) || y >= g.dynamic_grid_height || ty >= g.dynamic_grid_height) continue;
    std::swap(cells[i], cells[j]);
    // Tags travel with their cells, because later tries ask them whether a cell belongs to an NPC.
    std::swap(tags[i], tags[j]);
  }
}

// The shuffle reads its picks from a table it keeps: a new level or new table numbers must
// give the picks those draw, frame after frame.
TEST(Earthquake, SwapsWhereTheDrawsSayAsTheLevelAndTableChange) {
  auto w = make_world(135, 191, -1, 11);
  GranulGrid& g = w->grid();
  build_quake_scene(g);
  struct Case {
    int level;
    bool new_table;
  };
  // The same level twice reuses the kept table, 3 and then 2 change the level alone, the fifth
  // case changes the numbers alone, and the last changes both.
  for (const Case c : {Case{1, false}, Case{1, false}, Case{3, false}, Case{2, false}, Case{2, true}, Case{3, true}}) {
    if (c.new_table)
      for (float& r : g.random_lut) r = static_cast<float>(g.rng() % 1000) / 1000.0f;
    scramble_lut_cursor(g);
    std::vector<std::int32_t> cells(g.cells.begin(), g.cells.end());
    std::vector<std::int64_t> tags(g.tags_array.begin(), g.tags_array.end());
    std::uint32_t cursor = g._lut_state.load();
    // The model works on copies and leaves the grid as it was, so the real shuffle below starts
    // from the same cells and cursor.
    drawn_shuffle(g, c.level, cells, tags, cursor);
    g.disasters._shuffle_quake_cells(c.level);
    EXPECT_EQ(g._lut_state.load(), cursor) << "level " << c.level;
    EXPECT_TRUE(std::equal(g.cells.begin(), g.cells.end(), cells.begin(), cells.end())) << "level " << c.level;
  }
}

TEST(Earthquake, JoltsLivingNpcsOnly) {
  auto w = make_world(60, 60);
  GranulGrid& g = w->grid();
  auto alive = add_npc(g, 10, 10);
  auto dead = add_npc(g, 30, 10);
  dead->hp = 0.0f;
  g.disasters._start_earthquake(3);
  float spread = 0.0f;
  for (int f = 0; f < 60; ++f) {
    // Cleared before each step so that the speed read afterwards is one jolt and not a sum of
    // several.
    alive->vx = 0.0f;
    g.disasters._process_earthquake(1.0 / 60);
    spread = std::max(spread, std::abs(alive->vx));
    EXPECT_LE(std::abs(alive->vx), 1.2f + 1e-5f);
  }
  EXPECT_GT(spread, 0.5f);
  EXPECT_EQ(dead->vx, 0.0f);
  EXPECT_EQ(dead->vy, 0.0f);
}

}  // namespace
