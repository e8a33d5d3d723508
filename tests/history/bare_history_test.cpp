// The history alone: this binary links the history's library, the world's and the engine,
// nothing else of the game, so a step that reached past the World's snapshots would not link.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/jobs/worker_pool.h"
#include "granul/history/history.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/world.h"

namespace {
struct BareHistory {
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World w{clock, pool};
  History history{w};
  int restored = 0;

  BareHistory() {
    w._allocate_grid(64, 32);
    w._precalculate_optimization_tables();
    w._init_random_tables();
    w._register_builtin_materials();
    history.hooks.restored = [this] { ++restored; };
  }
  // One stroke: a disc of sand at its own place, recorded as a release records it.
  void stroke(int n) {
    w._draw_circle(4 + 8 * n, 10, 2, 1);
    history.save_history_state();
  }
  int sand() const {
    int c = 0;
    for (auto word : w.cells) c += cell_id(word) == 1;
    return c;
  }
};
}  // namespace

TEST(BareHistory, UndoAndRedoWalkTheRingAndKeepOnlyTheNewestSteps) {
  BareHistory h;
  h.history.save_history_state();  // the empty world
  for (int i = 0; i < 7; ++i) h.stroke(i);
  ASSERT_EQ(h.history.history_buffer().size(), static_cast<std::size_t>(History::history_max_steps));
  const int per_stroke = h.sand() / 7;
  std::vector<int> seen;
  for (int i = 0; i < History::history_max_steps; ++i) {
    h.history.undo_history();
    seen.push_back(h.sand());
  }
  // Five steps back hold the two oldest strokes still kept; the sixth press finds nothing older.
  EXPECT_EQ(seen[0], 6 * per_stroke);
  EXPECT_EQ(seen[4], 2 * per_stroke);
  EXPECT_EQ(seen[5], seen[4]);
  EXPECT_EQ(h.history.history_current_index(), 0);
  EXPECT_EQ(h.restored, 5);  // an undo that moved nowhere restores nothing
  h.history.redo_history();
  EXPECT_EQ(h.sand(), 3 * per_stroke);
  EXPECT_EQ(h.restored, 6);
}

TEST(BareHistory, AStepAfterUndoDropsTheRedoStepsAndAnUnchangedWorldAddsNone) {
  BareHistory h;
  h.history.save_history_state();
  h.history.save_history_state();  // nothing changed
  EXPECT_EQ(h.history.history_buffer().size(), 1u);
  h.stroke(0);
  h.stroke(1);
  h.history.undo_history();
  ASSERT_EQ(h.history.history_current_index(), 1);
  h.stroke(2);
  EXPECT_EQ(h.history.history_buffer().size(), 3u);
  const int now = h.sand();
  h.history.redo_history();  // the dropped second stroke is not there to come back
  EXPECT_EQ(h.sand(), now);
  EXPECT_EQ(h.history.history_current_index(), 2);
}
