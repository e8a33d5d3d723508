// The processor's side of one frame on the 135 x 191 playfield of a portrait phone: the whole
// per-frame update with the frame image build and upload, against the simulation step alone.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_ratios.h"
#include "engine/core/app.h"
#include "granul/game/headless_world.h"
#include "granul/hud/hud.h"
#include "granul/render/render_rig.h"

namespace {

// Sand raining onto water, a burning strip, and a sky full of sparks and rockets.
void paint_busy_scene(GranulGrid& g) {
  std::fill(g.cells.begin(), g.cells.end(), 0);
  std::fill(g.tags_array.begin(), g.tags_array.end(), 0);
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> pct(0, 99);
  const int w = g.grid_width, h = g.dynamic_grid_height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int id = 0;
      if (y < h / 2)
        id = pct(rng) < 35 ? 1 : 0;
      else if (y > h * 3 / 4)
        id = pct(rng) < 85 ? 2 : 0;
      else if (y == h * 3 / 4 - 1)
        id = 16;
      else if (y == h * 3 / 4 - 2)
        id = x % 3 == 0 ? 3 : 0;
      if (id) g._set_cell(x, y, id);
    }
  std::fill(g.chunks_active.begin(), g.chunks_active.end(), CHUNK_AWAKE_STEPS);
  std::fill(g.next_chunks_active.begin(), g.next_chunks_active.end(), CHUNK_AWAKE_STEPS);
  for (int i = 0; i < 8; ++i) g.render._explode_firework(10 + i * 15, 30 + (i % 3) * 10, Color::hex(0xFF00FF));
  RenderRig::state(g.render).active_fireworks.clear();
  for (int i = 0; i < 3; ++i)
    RenderRig::state(g.render).active_fireworks.push_back({20.0f + 40 * i, 150.0f, -1e9f, Color::hex(0x00FFFF)});
}

template <class Body>
void run_busy(benchmark::State& state, Body body) {
  WorldOptions o;
  o.full_startup = true;
  o.screen_width = 1080;
  o.screen_height = 1528;
  HeadlessWorld world(o);
  GranulGrid& g = world.grid();
  g.dynamic_grid_height = g.grid_height;  // all 191 rows play; the HUD is still drawn over them
  paint_busy_scene(g);
  int since = 0;
  for (auto _ : state) {
    if (++since == 24) {  // repaint now and then so the scene stays busy
      state.PauseTiming();
      paint_busy_scene(g);
      since = 0;
      state.ResumeTiming();
    }
    body(world, g);
  }
  state.counters["cells"] = g.grid_width * g.grid_height;
}

void bench_frame(benchmark::State& state) {
  run_busy(state, [](HeadlessWorld& world, GranulGrid& g) {
    for (auto& r : RenderRig::state(g.render).active_fireworks) r.y = 150.0f;  // keep the rockets in the sky
    world.step();
  });
}

// The same frame with the interface taken away: what the world itself costs.
void bench_frame_no_ui(benchmark::State& state) {
  bool dropped = false;
  run_busy(state, [&](HeadlessWorld& world, GranulGrid& g) {
    if (!dropped) {
      g.hud.ui_tree().reset();
      dropped = true;
    }
    for (auto& r : RenderRig::state(g.render).active_fireworks) r.y = 150.0f;
    world.step();
  });
}

void bench_step(benchmark::State& state) {
  run_busy(state, [](HeadlessWorld&, GranulGrid& g) {
    ++g._frame_count;
    g._step_simulation();
  });
}

void bench_frame_image(benchmark::State& state) {
  run_busy(state, [](HeadlessWorld&, GranulGrid& g) {
    ++g._frame_count;
    g.render._update_texture();
    benchmark::DoNotOptimize(g.render.frame_bytes().data());
  });
}

const bool registered = [] {
  benchmark::RegisterBenchmark("frame/busy/135x191", bench_frame)
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.5)
      ->UseRealTime();
  benchmark::RegisterBenchmark("frame_no_ui/busy/135x191", bench_frame_no_ui)
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.5)
      ->UseRealTime();
  benchmark::RegisterBenchmark("frame_step_only/busy/135x191", bench_step)
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.5)
      ->UseRealTime();
  benchmark::RegisterBenchmark("frame_image/busy/135x191", bench_frame_image)
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.5)
      ->UseRealTime();
  RegisterRatio({"frame / step alone, busy 135x191", "frame/busy/135x191", "frame_step_only/busy/135x191", 1.0, "x"});
  RegisterRatio({"frame without the interface / step alone, busy 135x191", "frame_no_ui/busy/135x191",
                 "frame_step_only/busy/135x191", 1.0, "x"});
  RegisterRatio({"frame image build / step alone, busy 135x191", "frame_image/busy/135x191",
                 "frame_step_only/busy/135x191", 100.0, " %"});
  return true;
}();

}  // namespace
