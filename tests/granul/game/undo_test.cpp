#include <gtest/gtest.h>

#include "granul/music/music_constants.h"
#include "world_fixture.h"

namespace {
// One stroke: a small disc of sand at a new place, recorded as a release would record it.
void stroke(GranulGrid& g, int n) {
  g._draw_circle(10 + 12 * n, 20, 2, 1);
  g.save_history_state();
}
}  // namespace

TEST(Undo, SixStrokesThenSixUndosGoBackFiveSteps) {
  auto w = make_world(96, 64);
  GranulGrid& g = w->grid();
  g.save_history_state();  // the start-up snapshot of the empty world
  for (int i = 0; i < 6; ++i) stroke(g, i);
  ASSERT_EQ(g.history_buffer.size(), 6u);
  const int full = count_id(g, 1);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    g.undo_history();
    seen.push_back(count_id(g, 1));
  }
  // Each undo takes one stroke away; the oldest kept state holds the first stroke, and the
  // sixth press finds nothing further back.
  int per_stroke = full / 6;
  EXPECT_EQ(seen[0], full - per_stroke);
  EXPECT_EQ(seen[4], per_stroke);
  EXPECT_EQ(seen[5], seen[4]);
  EXPECT_EQ(g.history_current_index, 0);
  g.redo_history();
  EXPECT_EQ(count_id(g, 1), 2 * per_stroke);
}

TEST(Undo, AnyReleaseAfterUndoDropsTheRedoSteps) {
  auto w = make_world(96, 64);
  GranulGrid& g = w->grid();
  g.save_history_state();
  stroke(g, 0);
  stroke(g, 1);
  g.undo_history();
  ASSERT_EQ(g.history_current_index, 1);
  g.save_history_state();  // a release that changed nothing (a pan, say)
  EXPECT_EQ(g.history_buffer.size(), 2u);
  const int before = count_id(g, 1);
  g.redo_history();
  EXPECT_EQ(count_id(g, 1), before);
}

TEST(Undo, OnlyAChangeOfCellsIsRecorded) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  g.save_history_state();
  g.save_history_state();
  EXPECT_EQ(g.history_buffer.size(), 1u);
  g.charge_array[cell_index(g, 5, 5)] = 200;
  g.save_history_state();
  EXPECT_EQ(g.history_buffer.size(), 1u);
  stroke(g, 0);
  EXPECT_EQ(g.history_buffer.size(), 2u);
}

TEST(Undo, UndoRestoresCellsButLeavesNpcsAndPaint) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  g.save_history_state();
  stroke(g, 0);
  g.active_npcs.push_back(std::make_shared<NpcRecord>());
  g.cell_paint_colors[cell_index(g, 3, 3)] = 0x11223344;
  g.undo_history();
  EXPECT_EQ(count_id(g, 1), 0);
  EXPECT_EQ(g.active_npcs.size(), 1u);
  EXPECT_EQ(g.cell_paint_colors[cell_index(g, 3, 3)], 0x11223344);
}

TEST(Undo, ResetRecordsNothingAndUndoThenRedoWalkAroundIt) {
  auto w = make_world(96, 64);
  GranulGrid& g = w->grid();
  g.save_history_state();
  stroke(g, 0);
  stroke(g, 1);
  const int two = count_id(g, 1);
  g.active_npcs.push_back(std::make_shared<NpcRecord>());
  g.current_weather = 2;
  g.earthquake_intensity = 3;
  g.charge_array[cell_index(g, 1, 1)] = 99;
  g._clear_all();
  EXPECT_EQ(count_id(g, 1), 0);
  EXPECT_TRUE(g.active_npcs.empty());
  EXPECT_EQ(g.current_weather, 0);
  EXPECT_EQ(g.earthquake_intensity, 0);
  EXPECT_EQ(g.charge_array[cell_index(g, 1, 1)], 0);
  EXPECT_EQ(g.history_buffer.size(), 3u);
  g.undo_history();
  EXPECT_EQ(count_id(g, 1), two / 2);
  g.redo_history();
  EXPECT_EQ(count_id(g, 1), two);
}

TEST(Undo, MetronomesBroughtBackTickAgain) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  g.save_history_state();
  g._set_cell(10, 10, METRONOME_ID);
  g.active_metronome_indices.insert(cell_index(g, 10, 10));
  g.save_history_state();
  g.undo_history();
  g.active_metronome_indices.clear();
  g.redo_history();
  EXPECT_EQ(g.active_metronome_indices.count(cell_index(g, 10, 10)), 1u);
}
