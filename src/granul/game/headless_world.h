#pragma once
// A world with no window, GPU or sound device: what tests, benchmarks and tools step.
//
// By default the world is built bare (grid, tables, catalogue and sound players, no start-up,
// no interface) and step() runs the simulation side of a 1/60 s frame in the frame's order:
//   zombie flag, TNT chain buckets cleared, _frame_count + 1, blast sound window and the replay
//   of up to 10 queued blasts; then, unless is_paused: the NPC grid (every second frame), one
//   simulation step, NPCs, projectiles, weather, earthquake, tornado, tsunami, bomber, rockets
//   and sparks; then the world events posted in the frame (sound cues), the work queued for the
//   main thread, then the drawn-frame count + 1.
// Not run: achievement checks, the rating timer, the camera window, the lab tutorial pulse,
// keys, pointer, controlled-NPC input and the frame upload.
// With full_startup the world lives in a headless App's main scene, runs the whole start-up,
// and step() runs whole frames of 1/60 s (update, upload, overlay, timers), exactly as the
// windowed game does.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/core/frame_clock.h"
#include "engine/jobs/worker_pool.h"
#include "granul/granul_grid.h"

namespace engine {
class App;
}

struct WorldOptions {
  int grid_width = 135;
  int grid_height = 191;
  int playfield_height = -1;  // rows of the playfield; -1 = the whole grid
  std::uint64_t seed = 1;
  int threads = 0;  // worker threads; 0 = every CPU the process may use
  // Full start-up in a headless app whose screen is screen_width x screen_height pixels; the
  // grid is then sized from the viewport (grid_width and grid_height are not used).
  bool full_startup = false;
  int screen_width = 1080;
  int screen_height = 1528;
  bool skip_startup_wait = true;  // run frames until the world is ready
};

class HeadlessWorld {
 public:
  explicit HeadlessWorld(const WorldOptions& options = {});
  ~HeadlessWorld();

  GranulGrid& grid() { return *grid_; }
  GranulGrid* operator->() { return grid_; }

  // One frame's simulation side (above), advancing both counters as the frame loop does. With
  // full start-up: whole app frames.
  void step(int frames = 1);

  // The app of a full start-up world, else null.
  engine::App* app() { return app_.get(); }

  // The drawn-frame count of a bare world; a full start-up world counts on its app's clock.
  engine::FrameClock clock;

 private:
  engine::WorkerPool pool_;
  std::unique_ptr<engine::AudioEngine> audio_;  // no device; outlives the world
  std::unique_ptr<engine::App> app_;
  std::unique_ptr<GranulGrid> world_;
  GranulGrid* grid_ = nullptr;
};
