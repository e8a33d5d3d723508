// The simulation step on three scenes and three grid sizes, against a plain streaming pass
// over the same per-cell arrays (the memory bound), with one thread against many.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_ratios.h"
#include "bench_world.h"
#include "granul/game/headless_world.h"
#include "granul/sim/cell_access.h"
#include "stream_kernels.h"

namespace {

// Bytes of the six per-cell arrays for one cell: word, tag word, charge, glow, paint, queue stamp.
constexpr std::int64_t BYTES_PER_CELL = 4 + 8 + 4 + 1 + 4 + 4;

enum class Scene { SandRain, Ocean, Settled };
const char* scene_name(Scene s) {
  switch (s) {
    case Scene::SandRain: return "sand_rain";
    case Scene::Ocean: return "ocean";
    case Scene::Settled: return "settled";
  }
  return "?";
}

void paint_scene(GranulGrid& g, Scene s) {
  std::fill(g.cells.begin(), g.cells.end(), 0);
  std::fill(g.tags_array.begin(), g.tags_array.end(), 0);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pct(0, 99);
  const int w = g.grid_width, h = g.dynamic_grid_height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int id = 0;
      if (s == Scene::SandRain) id = pct(rng) < 40 ? 1 : 0;              // grains everywhere, falling
      if (s == Scene::Ocean) id = (y > h / 4 && pct(rng) < 85) ? 2 : 0;  // a body of water settling
      if (s == Scene::Settled) id = y > h / 2 ? 1 : 0;                   // a bed of sand, asleep
      if (id) g._set_cell(x, y, id);
    }
  std::fill(g.chunks_active.begin(), g.chunks_active.end(), CHUNK_AWAKE_STEPS);
  std::fill(g.next_chunks_active.begin(), g.next_chunks_active.end(), CHUNK_AWAKE_STEPS);
}

long long visited_cells(const GranulGrid& g) {
  long long n = 0;
  for (int cy = 0; cy < g.chunks_y; ++cy)
    for (int cx = 0; cx < g.chunks_x; ++cx)
      if (g.chunks_active[static_cast<std::size_t>(cy * g.chunks_x + cx)] > 0) {
        const int cw = std::min(CHUNK_SIZE, g.grid_width - cx * CHUNK_SIZE);
        const int ch = std::max(0, std::min(CHUNK_SIZE, g.dynamic_grid_height - cy * CHUNK_SIZE));
        n += static_cast<long long>(cw) * ch;
      }
  return n;
}

void bench_step(benchmark::State& state, Scene scene, int w, int h, int threads) {
  HeadlessWorld world(grid_options(w, h, threads));
  GranulGrid& g = world.grid();
  paint_scene(g, scene);
  if (scene == Scene::Settled) world.step(70);  // let every chunk fall asleep
  long long visited = 0;
  int since_reset = 0;
  for (auto _ : state) {
    // Active scenes are repainted now and then so they stay active rather than settle.
    if (scene != Scene::Settled && ++since_reset == 24) {
      state.PauseTiming();
      paint_scene(g, scene);
      since_reset = 0;
      state.ResumeTiming();
    }
    world.step();
    visited += visited_cells(g);
  }
  state.counters["ns_per_visited_cell"] =
      benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["visited_per_step"] = static_cast<double>(visited) / static_cast<double>(state.iterations());
}

// Reads and writes every per-cell array once, split over the pool like the step's columns, in
// loops the compiler vectorises: the honest memory bound of one pass over the world.
void bench_stream(benchmark::State& state, int w, int h, int threads) {
  HeadlessWorld world(grid_options(w, h, threads));
  GranulGrid& g = world.grid();
  engine::WorkerPool pool(threads);
  const std::size_t n = g.cells.size();
  const std::size_t parts = static_cast<std::size_t>(pool.thread_count()) * 4;
  int zero = 0;
  benchmark::DoNotOptimize(zero);
  for (auto _ : state) {
    pool.run(parts, [&](std::size_t p) { stream_world_arrays(g, n * p / parts, n * (p + 1) / parts, zero); });
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n) * 2 *
                          BYTES_PER_CELL);
}

// The same read-modify-write over a buffer far larger than any cache: the machine's bandwidth.
void bench_bandwidth(benchmark::State& state, int threads) {
  constexpr std::size_t WORDS = (std::size_t{512} << 20) / sizeof(std::uint64_t);
  static std::vector<std::uint64_t> buffer(WORDS, 1);
  engine::WorkerPool pool(threads);
  const std::size_t parts = static_cast<std::size_t>(pool.thread_count()) * 4;
  std::uint64_t zero = 0;
  benchmark::DoNotOptimize(zero);
  for (auto _ : state) {
    pool.run(parts,
             [&](std::size_t p) { stream_bytes(buffer.data(), WORDS * p / parts, WORDS * (p + 1) / parts, zero); });
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(WORDS) * 2 * 8);
}

// Arithmetic only, split like the step: tells a loaded machine apart from a scaling fault.
void bench_compute(benchmark::State& state, int threads) {
  engine::WorkerPool pool(threads);
  constexpr std::size_t TASKS = 64;
  std::vector<std::uint64_t> out(TASKS);
  for (auto _ : state) {
    pool.run(TASKS, [&](std::size_t i) { out[i] = compute_only(i + 1, 200000); });
    benchmark::DoNotOptimize(out.data());
  }
}

std::string size_name(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

const bool registered = [] {
  const int all = engine::affinity_cpu_count();
  const std::pair<int, int> sizes[] = {{135, 191}, {480, 270}, {1024, 1024}};
  for (auto [w, h] : sizes) {
    const std::string sz = size_name(w, h);
    std::vector<int> counts = {1, all};
    if (w == 1024) counts = {1, 2, 4, 8, all};
    for (int t : counts) {
      const std::string tn = "/threads:" + std::to_string(t);
      for (Scene s : {Scene::SandRain, Scene::Ocean, Scene::Settled})
        benchmark::RegisterBenchmark(("step/" + std::string(scene_name(s)) + "/" + sz + tn).c_str(),
                                     [=](benchmark::State& st) { bench_step(st, s, w, h, t); })
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.3)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
      benchmark::RegisterBenchmark(("stream/" + sz + tn).c_str(),
                                   [=](benchmark::State& st) { bench_stream(st, w, h, t); })
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.3)
          ->Repetitions(3)
          ->ReportAggregatesOnly(true)
          ->UseRealTime();
    }
    const std::string at = "/threads:" + std::to_string(all);
    for (const char* s : {"sand_rain", "ocean"}) {
      RegisterRatio({std::string("step/") + s + " / stream, " + sz + ", all threads",
                     std::string("step/") + s + "/" + sz + at, "stream/" + sz + at, 1.0, "x"});
      RegisterRatio({std::string("step/") + s + " / stream, " + sz + ", 1 thread",
                     std::string("step/") + s + "/" + sz + "/threads:1", "stream/" + sz + "/threads:1", 1.0, "x"});
      RegisterRatio({std::string("speed-up ") + s + " 1 -> " + std::to_string(all) + " threads, " + sz,
                     std::string("step/") + s + "/" + sz + "/threads:1", std::string("step/") + s + "/" + sz + at, 1.0,
                     "x"});
    }
    RegisterRatio({"settled / sand_rain, " + sz + ", all threads", "step/settled/" + sz + at,
                   "step/sand_rain/" + sz + at, 100.0, " %"});
  }
  for (int t : {1, 8, all}) {
    const std::string tn = "/threads:" + std::to_string(t);
    // Microseconds like the stream: the driver's ratios compare times in their display unit.
    benchmark::RegisterBenchmark(("bandwidth/512MiB" + tn).c_str(),
                                 [=](benchmark::State& st) { bench_bandwidth(st, t); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("compute" + tn).c_str(), [=](benchmark::State& st) { bench_compute(st, t); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.3)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
  }
  RegisterRatio({"stream / bandwidth loop per byte, 1024x1024, 1 thread", "stream/1024x1024/threads:1",
                 "bandwidth/512MiB/threads:1", 1.0 / (1024.0 * 1024.0 * BYTES_PER_CELL / (512.0 * 1048576.0)), "x"});
  RegisterRatio(
      {"parallel efficiency compute-only 1 -> 8 threads", "compute/threads:1", "compute/threads:8", 100.0 / 8.0, " %"});
  for (const char* s : {"sand_rain", "ocean"})
    RegisterRatio({std::string("parallel efficiency ") + s + " 1 -> 8 threads, 1024x1024",
                   std::string("step/") + s + "/1024x1024/threads:1", std::string("step/") + s + "/1024x1024/threads:8",
                   100.0 / 8.0, " %"});
  // The step's scaling as a share of the compute loop's in the same run: a loaded machine slows
  // both, a scaling fault of the step only the first.
  for (const char* s : {"sand_rain", "ocean"})
    RegisterRatio({std::string("scaling / control ") + s + " 1 -> 8 threads, 1024x1024",
                   std::string("step/") + s + "/1024x1024/threads:1", std::string("step/") + s + "/1024x1024/threads:8",
                   100.0, " %", false, "compute/threads:1", "compute/threads:8"});
  return true;
}();

}  // namespace
