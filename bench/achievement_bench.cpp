// The rolling achievement scan: each of its 13 steps on a world where nothing unlocks (so every
// test reads all it may), against the simulation step of the same world. The worst step is the
// most a frame ever pays for the achievements.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_ratios.h"
#include "bench_world.h"
#include "granul/game/headless_world.h"
#include "granul/npc/people_rig.h"
#include "granul/paint/paint_rig.h"
#include "granul/progress/achievement_catalogue.h"
#include "granul/progress/progress.h"
#include "granul/sim/material_ids.h"

namespace {

// Twenty of the 21 materials "god" wants, three paints and three background colours, a volcano
// too small for "volcano_giant", 300 NPCs that meet no condition: every test runs to the end.
void paint_near_misses(GranulGrid& g) {
  std::mt19937 rng(11);
  const int w = g.grid_width, h = g.dynamic_grid_height;
  g.paint._make_background();
  engine::Image& background = PaintRig::background(g.paint);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t idx = static_cast<std::size_t>(y) * w + x;
      const int id = GOD_MATERIALS[rng() % (GOD_MATERIALS.size() - 1)];  // never ice
      g.cells[idx] = id == mat::VOLCANO ? mat::SAND : id;
      g.cell_paint_colors[idx] = static_cast<std::int32_t>(0xFF000000u | (rng() % 3 + 1));
      std::uint8_t* px = background.at(x, y);
      px[0] = static_cast<std::uint8_t>(80 * (rng() % 3) + 40);
      px[3] = 255;
    }
  for (int k = 0; k < 100; ++k) g.cells[static_cast<std::size_t>(k) * 2] = mat::VOLCANO;
  g.is_volcano_active = true;
  g.people._replace_people({});
  for (int k = 0; k < 300; ++k) {
    auto n = std::make_shared<NpcRecord>();
    n->team = 3 + k % 40;  // never ten on one team, and no one on teams 0-2
    n->pos_x = static_cast<float>(k % w);
    PeopleRig::npcs(g.people).push_back(n);
  }
  std::fill(g.chunks_active.begin(), g.chunks_active.end(), CHUNK_AWAKE_STEPS);
}

void bench_scan_step(benchmark::State& state, int w, int h, int step) {
  HeadlessWorld world(grid_options(w, h, 0));
  GranulGrid& g = world.grid();
  paint_near_misses(g);
  for (auto _ : state) g.progress._check_achievement_step(step);
  if (!g.progress._requested_unlocks().empty()) state.SkipWithError("the near misses unlocked something");
}

// The simulation step of the same world (repainted now and then so it stays busy).
void bench_world_step(benchmark::State& state, int w, int h) {
  HeadlessWorld world(grid_options(w, h, 0));
  GranulGrid& g = world.grid();
  paint_near_misses(g);
  int since = 0;
  for (auto _ : state) {
    if (++since == 24) {
      state.PauseTiming();
      paint_near_misses(g);
      since = 0;
      state.ResumeTiming();
    }
    world.step();
  }
}

const bool registered = [] {
  for (auto [w, h] : {std::pair{135, 191}, std::pair{1024, 1024}}) {
    const std::string sz = std::to_string(w) + "x" + std::to_string(h);
    for (int step = 0; step < ACHIEVEMENT_SCAN_STEPS; ++step) {
      benchmark::RegisterBenchmark(("scan_step/" + sz + "/" + std::to_string(step)).c_str(), [=](benchmark::State& s) {
        bench_scan_step(s, w, h, step);
      })->Unit(benchmark::kMicrosecond);
      RegisterRatio({"scan step " + std::to_string(step) + " / world step, " + sz,
                     "scan_step/" + sz + "/" + std::to_string(step), "scan_world_step/" + sz, 100.0, " %"});
    }
    benchmark::RegisterBenchmark(("scan_world_step/" + sz).c_str(), [=](benchmark::State& s) {
      bench_world_step(s, w, h);
    })->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
