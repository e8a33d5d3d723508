// The disasters alone: this binary links the disasters' library, the world's and the engine,
// nothing else of the game. People, sound and the interface are stubs on the seams, so a
// disaster that reached past its seams into the rest of the game would not link here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/jobs/worker_pool.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
constexpr double FRAME = 1.0 / 60;

struct BareDisasters {
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World w{clock, pool};
  Disasters d{w};
  // What the stubs heard.
  std::vector<int> jolts;
  std::vector<std::pair<float, float>> shakes;
  std::map<DisasterLoop, std::string> loops;  // what each loop plays now
  std::vector<std::string> cues;
  std::vector<BomberBomb> bombs;
  int levels_changed = 0;

  BareDisasters(int width, int height) {
    w.rng.seed(5);
    w._allocate_grid(width, height);
    w._precalculate_optimization_tables();
    w._init_random_tables();
    w._register_builtin_materials();
    d.people.jolt = [this](int level) { jolts.push_back(level); };
    d.people.launch_bomb = [this](const BomberBomb& b) { bombs.push_back(b); };
    d.listeners.shake = [this](float x, float y) { shakes.emplace_back(x, y); };
    d.listeners.levels_changed = [this] { ++levels_changed; };
    d.sound.loop = [this](DisasterLoop loop, std::string_view key) { loops[loop] = key; };
    d.sound.stop_loop = [this](DisasterLoop loop) { loops[loop].clear(); };
    d.sound.cue = [this](std::string_view action, double) { cues.emplace_back(action); };
  }
  int count(int id) const {
    int c = 0;
    for (auto word : w.cells) c += cell_id(word) == id;
    return c;
  }
};
}  // namespace

// A blast's quake shakes the ground for its seconds: the cells trade places (none is lost), the
// people are jolted at its level and the picture shaken every frame; then it ends by itself,
// says so once and puts the picture back.
TEST(BareDisasters, AQuakeShakesTheGroundAndTheStubsAndEndsByItself) {
  BareDisasters b(64, 64);
  for (int y = 32; y < 64; ++y)
    for (int x = 0; x < 64; ++x) b.w._set_cell(x, y, mat::SAND);
  const auto before = b.w.cells;
  b.d._shake_from_blast(QuakeEvent{2, 3.5 * FRAME});
  b.d._process(FRAME);
  EXPECT_EQ(b.loops[DisasterLoop::Quake], "quake_loop");
  for (int f = 1; f < 6; ++f) b.d._process(FRAME);
  EXPECT_NE(b.w.cells, before);
  EXPECT_EQ(b.count(mat::SAND), 64 * 32);
  EXPECT_EQ(b.jolts, (std::vector<int>{2, 2, 2, 2}));
  ASSERT_EQ(b.shakes.size(), 6u);
  for (int f = 0; f < 4; ++f) EXPECT_NE(b.shakes[f], std::make_pair(0.0f, 0.0f)) << f;
  EXPECT_EQ(b.shakes[4], std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(b.d.earthquake_intensity(), 0);
  EXPECT_EQ(b.levels_changed, 1);
  EXPECT_EQ(b.loops[DisasterLoop::Quake], "");
}

// The plane crosses at level 3, drops its bombs through the people's seam at the level's radius,
// and each bomb bursts on the stone floor, stepped by the disasters' own flight.
TEST(BareDisasters, TheBomberDropsBombsThatBurstOnTheFloor) {
  BareDisasters b(120, 64);
  for (int y = 56; y < 64; ++y)
    for (int x = 0; x < 120; ++x) b.w._set_cell(x, y, mat::STONE);
  b.d._start_bombardero(3);
  for (int f = 0; f < 600 && b.d.bombardero_intensity() > 0; ++f) b.d._process_bombardero(FRAME);
  EXPECT_EQ(b.d.bombardero_intensity(), 0);
  EXPECT_EQ(b.levels_changed, 1);
  ASSERT_FALSE(b.bombs.empty());
  EXPECT_LE(b.bombs.size(), 12u);
  EXPECT_EQ(b.cues.size(), b.bombs.size());
  const int stone = b.count(mat::STONE);
  for (BomberBomb bomb : b.bombs) {
    EXPECT_EQ(bomb.explosion_radius, 20);
    int frames = 0;
    while (!b.d._step_bomber_bomb(bomb, FRAME) && frames < 600) ++frames;
    EXPECT_LT(frames, 600);
  }
  EXPECT_LT(b.count(mat::STONE), stone) << "the bombs burst on the floor";
}
