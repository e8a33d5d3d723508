/*
 * Drives the grid's undo history through whole edits and checks which world each step lands on.
 * The tests build a world, record snapshots with save_history_state, often through stroke, then
 * walk them with undo_history and redo_history and compare counts or arrays. Undo can only reach
 * an earlier snapshot, so a baseline save has to come before the edit that is to be undone. The
 * later tests turn to what lies outside the snapshots: what a restore rebuilds, what a reset
 * empties, and queued blasts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "granul/history/history.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/music/music_constants.h"
#include "granul/npc/people_rig.h"
#include "granul/paint/paint_rig.h"
#include "granul/render/render_rig.h"
#include "world_fixture.h"

namespace {
// One stroke: a small disc of sand at a new place, recorded as a release would record it.
void stroke(GranulGrid& g, int n) {
  // Centres lie 12 cells apart and the radius is 2, so discs of different n never overlap: n = 0
  // spans x 8 to 12, n = 1 spans 20 to 24. The tests rely on equal discs when they divide a total
  // by the number of strokes.
  g._draw_circle(10 + 12 * n, 20, 2, 1);
  g.history.save_history_state();
}
constexpr int mat_metal() { return 8; }
}  // namespace

TEST(Undo, SixStrokesThenSixUndosGoBackFiveSteps) {
  auto w = make_world(96, 64);
  GranulGrid& g = w->grid();
  g.history.save_history_state();  // the start-up snapshot of the empty world
  for (int i = 0; i < 6; ++i) stroke(g, i);
  // Seven saves were made, the empty world and six strokes, yet six states are kept: the empty
  // world, as the oldest, has been pushed out.
  ASSERT_EQ(g.history.history_buffer().size(), 6u);
  const int full = count_id(g, 1);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    g.history.undo_history();
    seen.push_back(count_id(g, 1));
  }
  // Each undo takes one stroke away; the oldest kept state holds the first stroke, and the
  // sixth press finds nothing further back.
  int per_stroke = full / 6;
  // With six equal discs the first undo leaves five and the fifth leaves one, at index 0. Were the
  // empty world still in the buffer, the sixth undo would give 0 instead of repeating seen[4].
  EXPECT_EQ(seen[0], full - per_stroke);
  EXPECT_EQ(seen[4], per_stroke);
  EXPECT_EQ(seen[5], seen[4]);
  EXPECT_EQ(g.history.history_current_index(), 0);
  g.history.redo_history();
  EXPECT_EQ(count_id(g, 1), 2 * per_stroke);
}

TEST(Undo, AnyReleaseAfterUndoDropsTheRedoSteps) {
  auto w = make_world(96, 64);
  GranulGrid& g = w->grid();
  g.history.save_history_state();
  stroke(g, 0);
  stroke(g, 1);
  g.history.undo_history();
  ASSERT_EQ(g.history.history_current_index(), 1);
  // The buffer holds empty, one disc and two discs, with the index on the middle state. This save
  // has the same cells as that state, so it adds no entry, but it still cuts off what follows the
  // index: three states become two.
  g.history.save_history_state();  // a release that changed nothing (a pan, say)
  EXPECT_EQ(g.history.history_buffer().size(), 2u);
  const int before = count_id(g, 1);
  g.history.redo_history();
  EXPECT_EQ(count_id(g, 1), before);
}

TEST(Undo, OnlyAChangeOfCellsIsRecorded) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  g.history.save_history_state();
  g.history.save_history_state();
  EXPECT_EQ(g.history.history_buffer().size(), 1u);
  // A charge alone does not make a new step, because the choice to record rests on the cells. It
  // is stored with the next snapshot that a cell change brings about.
  g.charge_array[cell_index(g, 5, 5)] = 200;
  g.history.save_history_state();
  EXPECT_EQ(g.history.history_buffer().size(), 1u);
  stroke(g, 0);
  EXPECT_EQ(g.history.history_buffer().size(), 2u);
}

TEST(Undo, UndoRestoresCellsButLeavesNpcsAndPaint) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  g.history.save_history_state();
  stroke(g, 0);
  PeopleRig::npcs(g.people).push_back(std::make_shared<NpcRecord>());
  g.cell_paint_colors[cell_index(g, 3, 3)] = 0x11223344;
  g.history.undo_history();
  EXPECT_EQ(count_id(g, 1), 0);
  EXPECT_EQ(g.people._npcs().size(), 1u);
  EXPECT_EQ(g.cell_paint_colors[cell_index(g, 3, 3)], 0x11223344);
}

TEST(Undo, ResetRecordsNothingAndUndoThenRedoWalkAroundIt) {
  auto w = make_world(96, 64);
  GranulGrid& g = w->grid();
  g.history.save_history_state();
  stroke(g, 0);
  stroke(g, 1);
  const int two = count_id(g, 1);
  PeopleRig::npcs(g.people).push_back(std::make_shared<NpcRecord>());
  g.disasters._set_weather(2);
  DisastersRig::levels(g.disasters).earthquake_intensity = 3;
  g.charge_array[cell_index(g, 1, 1)] = 99;
  // The history index stays on the two-disc state, so the next undo goes to one disc, not back to
  // the world that was just cleared, and redo returns to two. The emptied world itself is in no
  // new snapshot.
  g._clear_all();
  EXPECT_EQ(count_id(g, 1), 0);
  EXPECT_TRUE(g.people._npcs().empty());
  EXPECT_EQ(g.disasters.current_weather(), 0);
  EXPECT_EQ(g.disasters.earthquake_intensity(), 0);
  EXPECT_EQ(g.charge_array[cell_index(g, 1, 1)], 0);
  EXPECT_EQ(g.history.history_buffer().size(), 3u);
  g.history.undo_history();
  EXPECT_EQ(count_id(g, 1), two / 2);
  g.history.redo_history();
  EXPECT_EQ(count_id(g, 1), two);
}

// The reset button: undo brings back the world as it stood when it was cleared, with what
// changed after the last stroke (here a block of metal set by no stroke), and redo clears it again.
TEST(Undo, UndoAfterTheResetButtonBringsBackTheWorldAsItWasCleared) {
  auto w = make_world(96, 64);
  GranulGrid& g = w->grid();
  g.history.save_history_state();
  stroke(g, 0);
  const int sand = count_id(g, 1);
  for (int x = 40; x < 44; ++x) g._set_cell(x, 40, mat_metal());
  const CellArray<std::int32_t> cleared_from = g.cells;
  // Unlike _clear_all, this handler leaves a state on both sides of the clearing: the history
  // becomes empty, stroke, stroke with metal, cleared. So one undo finds the metal, a second the
  // plain stroke, and two redos lead back to the cleared world.
  g._on_reset_pressed();
  EXPECT_EQ(count_id(g, 1) + count_id(g, mat_metal()), 0);
  g.history.undo_history();
  EXPECT_EQ(g.cells, cleared_from);
  EXPECT_EQ(count_id(g, 1), sand);
  EXPECT_EQ(count_id(g, mat_metal()), 4);
  g.history.undo_history();
  EXPECT_EQ(count_id(g, mat_metal()), 0) << "one more step back: the last stroke's world";
  EXPECT_EQ(count_id(g, 1), sand);
  g.history.redo_history();
  g.history.redo_history();
  EXPECT_EQ(count_id(g, 1) + count_id(g, mat_metal()), 0) << "redo reaches the cleared world";
}

TEST(Undo, MetronomesBroughtBackTickAgain) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  g.history.save_history_state();
  g._set_cell(10, 10, METRONOME_ID);
  g.active_metronome_indices.insert(cell_index(g, 10, 10));
  g.history.save_history_state();
  g.history.undo_history();
  // Emptied by hand so that only redo can put the index back. The set is no part of a snapshot, so
  // the restore has to work it out again, or the metronome would stand there without being active.
  g.active_metronome_indices.clear();
  g.history.redo_history();
  EXPECT_EQ(g.active_metronome_indices.count(cell_index(g, 10, 10)), 1u);
}

TEST(Undo, ARestoredWireFadesAndConductsAsALoadedOneWould) {
  auto w = make_world(64, 32, -1, 1, 1);
  GranulGrid& g = w->grid();
  for (int x = 1; x <= 10; ++x) g._set_cell(x, 5, mat_metal());
  w->step(61);  // everything asleep, the queue empty
  const int head = cell_index(g, 1, 5), tail = cell_index(g, 10, 5);
  g.charge_array[head] = 100;  // a wire holding a charge when the step is recorded
  g.history.save_history_state();
  g.charge_array[head] = 0;
  g.charge_array[tail] = 100;
  // Moving the charge from head to tail would not be recorded alone; the disc changes cells and so
  // makes the second step, which carries the tail's charge for the redo below.
  stroke(g, 1);
  g.history.undo_history();
  ASSERT_EQ(g.charge_array[head], 100);
  EXPECT_EQ(g.charge_visual_buffer[head], 100);
  int lit_mid = 0;
  for (int s = 0; s < 30; ++s) {
    w->step();
    lit_mid = std::max<int>(lit_mid, g.charge_visual_buffer[cell_index(g, 6, 5)]);
  }
  EXPECT_EQ(g.charge_array[head], 0);  // it faded
  EXPECT_EQ(g.charge_visual_buffer[head], 0);
  EXPECT_GT(lit_mid, 0);  // and its front ran along the wire
  g.history.redo_history();  // the same on the way forward
  EXPECT_EQ(g.charge_visual_buffer[tail], 100);
  w->step(30);
  EXPECT_EQ(g.charge_array[tail], 0);
}

TEST(Undo, ASnapshotHoldsTheFiveWorldArraysAndNothingElse) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  const int i = cell_index(g, 7, 9);
  g.charge_array[i] = 77;
  g.tags_array[i] = 0x1234;
  g.chunks_active.assign(g.chunks_active.size(), 1);
  g.next_chunks_active.assign(g.next_chunks_active.size(), 0);
  g.history.save_history_state();
  stroke(g, 0);
  // Each stored array now gets a value other than the saved one, with the chunk flags swapped
  // between 1 and 0, so an array missed by the restore, or the two chunk arrays exchanged, shows
  // up below.
  g.charge_array[i] = 5;
  g.tags_array[i] = 0;
  g.chunks_active.assign(g.chunks_active.size(), 0);
  g.next_chunks_active.assign(g.next_chunks_active.size(), 1);
  g.charge_visual_buffer[i] = 200;  // the charge display is not stored: it is rebuilt from the charge
  g.history.undo_history();
  EXPECT_EQ(count_id(g, 1), 0);
  EXPECT_EQ(g.charge_array[i], 77);
  EXPECT_EQ(g.tags_array[i], 0x1234);
  EXPECT_EQ(std::count(g.chunks_active.begin(), g.chunks_active.end(), 1), static_cast<long>(g.chunks_active.size()));
  EXPECT_EQ(std::count(g.next_chunks_active.begin(), g.next_chunks_active.end(), 0),
            static_cast<long>(g.next_chunks_active.size()));
  EXPECT_EQ(g.charge_visual_buffer[i], 77);
  // The copies are independent: changing the world after a restore leaves the snapshot as it was.
  g.charge_array[i] = 1;
  // Redo and undo load the first snapshot a second time. If the restore had shared its storage
  // with the world, the 1 just written would come back in place of 77.
  g.history.redo_history();
  g.history.undo_history();
  EXPECT_EQ(g.charge_array[i], 77);
}

TEST(Undo, ResetEmptiesEveryLayerButLeavesChunksAndHistory) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  g.history.save_history_state();
  stroke(g, 0);
  const int i = cell_index(g, 12, 20);
  g.charge_visual_buffer[i] = 9;
  g.charge_queued_frame[i] = 40;
  g.active_charge_indices.push_back(i);
  g.next_charge_indices.push_back(i);
  g.cell_paint_colors[i] = 0x7f7f7f7f;
  std::vector<std::uint8_t>& background = PaintRig::background(g.paint).pixels;
  std::fill(background.begin(), background.end(), std::uint8_t{255});
  PeopleRig::projectiles(g.people).emplace_back();
  g.active_metronome_indices.insert(i);
  g.render._add_spark(20.0f, 20.0f, 1.0f, 0.0f, Color{1, 1, 1, 1}, 2.0f);
  RenderRig::state(g.render).active_fireworks.push_back(FireworkRocket{20.0f, 40.0f, 5.0f, Color{1, 0, 0, 1}});
  DisastersRig::tornado(g.disasters).tornado_intensity = 2;
  DisastersRig::bomber(g.disasters).bombardero_intensity = 1;
  DisastersRig::levels(g.disasters).earthquake_timer = 4.0;
  const std::vector<std::uint8_t> chunks = g.chunks_active, next_chunks = g.next_chunks_active;
  const std::size_t steps = g.history.history_buffer().size();
  const int index = g.history.history_current_index();
  g._clear_all();
  EXPECT_EQ(count_id(g, 1), 0);
  EXPECT_EQ(g.charge_visual_buffer[i], 0);
  EXPECT_TRUE(g.charge_dirty);
  EXPECT_EQ(g.charge_queued_frame[i], -1);
  EXPECT_TRUE(g.active_charge_indices.empty());
  EXPECT_TRUE(g.next_charge_indices.empty());
  EXPECT_EQ(g.cell_paint_colors[i], 0);
  EXPECT_EQ(std::count(background.begin(), background.end(), std::uint8_t{0}), static_cast<long>(background.size()));
  EXPECT_TRUE(g.element_paint_dirty);
  EXPECT_TRUE(g.paint.background_dirty());
  EXPECT_TRUE(g.people._projectiles().empty());
  EXPECT_TRUE(g.active_metronome_indices.empty());
  EXPECT_EQ(std::count_if(RenderRig::state(g.render).vs_life.begin(), RenderRig::state(g.render).vs_life.end(),
                          [](float l) { return l > 0; }),
            0);
  EXPECT_TRUE(RenderRig::state(g.render).active_fireworks.empty());
  EXPECT_EQ(g.disasters.tornado_intensity(), 0);
  EXPECT_EQ(g.disasters.bombardero_intensity(), 0);
  EXPECT_EQ(g.disasters.earthquake_timer(), 0.0);
  EXPECT_EQ(g.chunks_active, chunks);
  EXPECT_EQ(g.next_chunks_active, next_chunks);
  EXPECT_EQ(g.history.history_buffer().size(), steps);
  EXPECT_EQ(g.history.history_current_index(), index);
}

TEST(Undo, ResetLeavesNoNpcToFindAndNoneUnderControl) {
  auto w = make_world(64, 64, -1, 1, 1);
  GranulGrid& g = w->grid();
  auto npc = std::make_shared<NpcRecord>();
  npc->pos_x = 20, npc->pos_y = 20;
  g.people._replace_people({npc});
  g.people._set_controlled_npc(npc);
  g.people._update_npc_spatial_hash();
  ASSERT_EQ(g.people._get_nearby_npcs(20, 20, 5).size(), 1u);
  g._clear_all();
  // The spatial hash is not updated again, so the reset itself must empty it. The local npc still
  // owns the record, so the null below cannot come from the record having been destroyed.
  EXPECT_TRUE(g.people._get_nearby_npcs(20, 20, 5).empty());
  EXPECT_EQ(g.people.controlled_npc(), nullptr);
}

// Blasts deferred past a frame's budget belong to the world they were set off in: after an undo
// or a reset none goes off in the world that replaced it.
TEST(Undo, UndoAndResetDropTheBlastsStillWaitingForTheirTurn) {
  for (const bool reset : {false, true}) {
    auto w = make_world(64, 64, -1, 1, 1);
    GranulGrid& g = w->grid();
    for (int x = 20; x < 40; ++x) g._set_cell(x, 30, mat_metal());
    g.history.save_history_state();
    stroke(g, 0);
    {
      std::lock_guard lock(g.sim_mutex);
      // The blasts run along column 30 from y = 20 to 49, and the one at i = 10 sits on the metal
      // row itself, so blasts that outlived the undo or reset would show as missing cells after
      // the five steps.
      for (int i = 0; i < 30; ++i) g._queue_explosion(30, 20 + i, 10, "explosion", 0);
    }
    if (reset) {
      g._clear_all();
      for (int x = 20; x < 40; ++x) g._set_cell(x, 30, mat_metal());  // what the player builds next
    } else {
      g.history.undo_history();
    }
    w->step(5);
    EXPECT_EQ(count_id(g, mat_metal()), 20) << (reset ? "reset" : "undo");
  }
}
