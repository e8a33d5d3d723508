// The interaction rules on three scenes: a forest fire, a chain of TNT set off by a wire, and
// everything at once. Each is printed as a cost per step relative to plain falling sand on the
// same grid and thread count; the chain also reports its worst frame (the blast budget's test).
// On the 612 x 384 grid, a block of wood burning and a mix of materials are set beside sand rain
// and an ocean as a cost per cell that changed in the step: rules against plain movement.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

#include "bench_ratios.h"
#include "bench_world.h"
#include "granul/game/headless_world.h"
#include "granul/npc/people.h"
#include "granul/sim/material_ids.h"

namespace {

// Mixed paints what Chaos paints; it names that scene among the per-changed-cell ones.
enum class Scene { ForestFire, Chain, Chaos, BurningWood, Mixed, SandRain, Ocean };
const char* scene_name(Scene s) {
  switch (s) {
    case Scene::ForestFire: return "forest_fire";
    case Scene::Chain: return "chain";
    case Scene::Chaos: return "chaos";
    case Scene::BurningWood: return "burning_wood";
    case Scene::Mixed: return "mixed_materials";
    case Scene::SandRain: return "sand_rain";
    case Scene::Ocean: return "ocean";
  }
  return "?";
}

void clear_world(GranulGrid& g) {
  for (int y = 0; y < g.dynamic_grid_height; ++y)
    for (int x = 0; x < g.grid_width; ++x) g._set_cell(x, y, mat::EMPTY);
  g._explosion_queue.clear();
  g.people._replace_people({});
}

void paint_scene(GranulGrid& g, Scene s) {
  clear_world(g);
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> pct(0, 99);
  const int w = g.grid_width, h = g.dynamic_grid_height;
  if (s == Scene::ForestFire) {
    // Trees of wood and grass over earth, lit along the left edge.
    for (int y = h / 3; y < h; ++y)
      for (int x = 0; x < w; ++x) g._set_cell(x, y, y > h - 6 ? mat::EARTH : (pct(rng) < 80 ? mat::WOOD : mat::GRASS));
    for (int y = h / 3; y < h - 6; ++y) g._set_cell(0, y, mat::FIRE);
  } else if (s == Scene::Chain) {
    // A field of TNT every third cell, a metal wire along its top, electricity at the wire's end.
    for (int y = h / 4; y < h - 2; y += 3)
      for (int x = 2; x < w - 2; x += 3) g._set_cell(x, y, mat::TNT);
    for (int x = 0; x < w; ++x) g._set_cell(x, h / 4 - 1, mat::METAL);
    g._set_cell(0, h / 4 - 2, mat::ELECTRICITY);
  } else if (s == Scene::BurningWood) {
    // A block of wood filling the lower half, a line of fire along its top.
    for (int y = h / 2; y < h; ++y)
      for (int x = 0; x < w; ++x) g._set_cell(x, y, mat::WOOD);
    for (int x = 0; x < w; ++x) g._set_cell(x, h / 2 - 1, mat::FIRE);
  } else if (s == Scene::SandRain) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pct(rng) < 40) g._set_cell(x, y, mat::SAND);
  } else if (s == Scene::Ocean) {
    for (int y = h / 4 + 1; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pct(rng) < 85) g._set_cell(x, y, mat::WATER);
  } else {  // Chaos and Mixed
    const int ids[] = {mat::SAND,  mat::WATER,     mat::LAVA,  mat::WOOD,      mat::FIRE,  mat::ACID,
                       mat::TNT,   mat::GUNPOWDER, mat::GRASS, mat::OIL,       mat::ICE,   mat::CEMENT_FRESH,
                       mat::METAL, mat::EARTH,     mat::SMOKE, mat::FIREWORKS, mat::STONE, mat::ELECTRICITY};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(ids)) - 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pct(rng) < 45) g._set_cell(x, y, ids[pick(rng)]);
    // A few erupting volcanoes throwing bombs into the mix.
    for (int v = 0; v < std::max(1, w * h / 8000); ++v) {
      const int vx = std::uniform_int_distribution<int>(4, w - 5)(rng);
      g._set_cell(vx, h - 3, mat::VOLCANO_ERUPTING);
      g.charge_array[static_cast<std::size_t>((h - 3) * w + vx)] = 120;
    }
  }
  std::fill(g.chunks_active.begin(), g.chunks_active.end(), CHUNK_AWAKE_STEPS);
  std::fill(g.next_chunks_active.begin(), g.next_chunks_active.end(), CHUNK_AWAKE_STEPS);
}

// One frame as the frame loop runs it for the simulation: budgets and queued blasts, then a step.
void frame(HeadlessWorld& world) {
  GranulGrid& g = world.grid();
  g._clear_tnt_buckets();
  g._update_explosion_budgets(1.0 / 60.0);
  world.step();
}

void bench_rules(benchmark::State& state, Scene scene, int w, int h, int threads) {
  HeadlessWorld world(grid_options(w, h, threads));
  GranulGrid& g = world.grid();
  paint_scene(g, scene);
  const int repaint_every = scene == Scene::Chain ? 240 : 120;
  int since = 0;
  double worst = 0.0;
  for (auto _ : state) {
    if (++since == repaint_every) {
      state.PauseTiming();
      paint_scene(g, scene);
      since = 0;
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    frame(world);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["worst_frame_ms"] = worst;
}

// Time per cell whose word changed in the step, on one scene kept active by repainting. The
// copy and the count are outside the timing.
void bench_changed(benchmark::State& state, Scene scene, int w, int h, int threads) {
  HeadlessWorld world(grid_options(w, h, threads));
  GranulGrid& g = world.grid();
  paint_scene(g, scene);
  std::vector<std::uint32_t> before;
  long long changed = 0;
  int since = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (++since == 120) {
      paint_scene(g, scene);
      since = 0;
    }
    before.assign(g.cells.begin(), g.cells.end());
    state.ResumeTiming();
    frame(world);
    state.PauseTiming();
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != static_cast<std::uint32_t>(g.cells[i]);
    state.ResumeTiming();
  }
  state.counters["changed_per_step"] = static_cast<double>(changed) / static_cast<double>(state.iterations());
  state.counters["ns_per_changed_cell"] =
      benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string size_name(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

const bool registered = [] {
  const int all = engine::affinity_cpu_count();
  for (auto [w, h] : {std::pair{135, 191}, std::pair{1024, 1024}}) {
    const std::string sz = size_name(w, h);
    for (int t : {1, all}) {
      const std::string tn = "/threads:" + std::to_string(t);
      for (Scene s : {Scene::ForestFire, Scene::Chain, Scene::Chaos}) {
        const std::string name = "rules/" + std::string(scene_name(s)) + "/" + sz + tn;
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { bench_rules(st, s, w, h, t); })
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(w > 200 ? 1.0 : 0.3)
            ->UseRealTime();
        RegisterRatio({"rules/" + std::string(scene_name(s)) + " / step/sand_rain, " + sz + ", " + std::to_string(t) +
                           " thread(s)",
                       name, "step/sand_rain/" + sz + tn, 1.0, " x"});
      }
      if (t == 1 && all == 1) break;
    }
  }
  for (int t : {1, all}) {
    const std::string sz = size_name(612, 384), tn = "/threads:" + std::to_string(t);
    auto per_cell = [&](Scene s) { return "changed/" + std::string(scene_name(s)) + "/" + sz + tn; };
    for (Scene s : {Scene::BurningWood, Scene::Mixed, Scene::SandRain, Scene::Ocean}) {
      benchmark::RegisterBenchmark(per_cell(s).c_str(),
                                   [=](benchmark::State& st) { bench_changed(st, s, 612, 384, t); })
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.5)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true)
          ->UseRealTime();
      if (s == Scene::Ocean) continue;
      RegisterRatio(
          {std::string(scene_name(s)) + " / ocean per changed cell, " + sz + ", " + std::to_string(t) + " thread(s)",
           per_cell(s) + "#ns_per_changed_cell", per_cell(Scene::Ocean) + "#ns_per_changed_cell", 1.0, "x"});
    }
    if (t == 1 && all == 1) break;
  }
  return true;
}();

}  // namespace
