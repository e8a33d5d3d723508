// Progress alone: this binary links progress's library, the world's and the engine, nothing else
// of the game, so a check that reached past its view into people, disasters or the interface
// would not link.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "granul/progress/progress.h"
#include "granul/sim/world.h"

namespace {
struct FakeView : ProgressWorldView {
  const World& w;
  std::vector<NpcRef> npcs;
  engine::Image background;
  int bomber = 0;
  explicit FakeView(const World& world) : w(world) {}
  const World& world() const override { return w; }
  const std::vector<NpcRef>& people() const override { return npcs; }
  const engine::Image& background_picture() const override { return background; }
  int tsunami_intensity() const override { return 0; }
  int acid_rain_intensity() const override { return 0; }
  int bomber_intensity() const override { return bomber; }
  double audio_now() const override { return 0.0; }
};

struct ProgressAlone : ::testing::Test {
  TempDataDir data;
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World world{clock, pool};
  engine::MainThreadQueue queue;
  Progress progress{queue};
  FakeView* view = nullptr;
  std::vector<std::string> heard;  // "saved" and the unlocked ids, in the order the hooks ran

  void SetUp() override {
    world._allocate_grid(32, 32);
    auto v = std::make_unique<FakeView>(world);
    view = v.get();
    ProgressHooks hooks;
    hooks.unlocked = [this](const std::string& id) {
      // Told once the record is unlocked and saved, on the call that unlocked it.
      EXPECT_TRUE(progress._is_achievement_unlocked(id));
      heard.push_back(id);
    };
    hooks.saved = [this] { heard.push_back("saved"); };
    progress._connect(std::move(v), std::move(hooks));
  }
};
}  // namespace

TEST_F(ProgressAlone, TheScanReadsTheGameThroughItsViewAndTheGameHearsOfEachUnlockAtOnce) {
  view->bomber = 3;
  for (int b = 0; b < 20; ++b) world._count_chain_detonation(b * 8 % 32, b / 4 * 8, 0);
  for (int step = 0; step < ACHIEVEMENT_SCAN_STEPS; ++step) progress._check_achievement_step(step);
  EXPECT_EQ(heard, (std::vector<std::string>{"saved", "boom", "saved", "great-bomber"}));
  EXPECT_EQ(progress._requested_unlocks(), (std::vector<std::string>{"boom", "great-bomber"}));
}

TEST_F(ProgressAlone, AnUnlockAskedForOnAnotherThreadIsCarriedOutWhenTheQueueRuns) {
  std::thread worker([this] { progress._unlock_achievement("god"); });
  worker.join();
  EXPECT_FALSE(progress._is_achievement_unlocked("god"));
  EXPECT_TRUE(heard.empty());
  queue.run_pending();
  EXPECT_TRUE(progress._is_achievement_unlocked("god"));
  EXPECT_EQ(heard, (std::vector<std::string>{"saved", "god"}));
}
