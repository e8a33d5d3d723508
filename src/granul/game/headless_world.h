#pragma once
// A world with no window, GPU or sound device: what tests, benchmarks and tools step.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/core/frame_clock.h"
#include "engine/jobs/worker_pool.h"
#include "granul/granul_grid.h"

struct WorldOptions {
  int grid_width = 135;
  int grid_height = 191;
  int playfield_height = -1;  // rows of the playfield; -1 = the whole grid
  std::uint64_t seed = 1;
  int threads = 0;  // worker threads; 0 = every CPU the process may use
};

class HeadlessWorld {
 public:
  explicit HeadlessWorld(const WorldOptions& options = {});

  GranulGrid& grid() { return *world_; }
  GranulGrid* operator->() { return world_.get(); }

  // One frame's worth of simulation: the frame counter, one step, then the drawn-frame count,
  // exactly as the frame loop advances them.
  void step(int frames = 1);

  engine::FrameClock clock;

 private:
  engine::WorkerPool pool_;
  std::unique_ptr<engine::AudioEngine> audio_;  // no device; outlives the world
  std::unique_ptr<GranulGrid> world_;
};
