// Saving and loading a world: a save slot (snapshot, compression, file, picture) and a load
// (file, decompression, checks, mapping), on the phone's grid, the 480 x 270 desktop grid and a
// 1024 x 1024 world; with the stored size and the compression ratio as counters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "granul/game/game_snapshot.h"
#include "bench_ratios.h"
#include "bench_world.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/variant.h"
#include "engine/platform/platform.h"
#include "granul/npc/people_rig.h"
#include "granul/paint/paint_rig.h"
#include "granul/persistence/save_slots.h"
#include "granul/persistence/snapshot.h"
#include "granul/persistence/saves.h"

namespace {

// A played-in world: sky, a beach of sand over stone with a sea, a few wires carrying charge,
// some painted background, NPCs on the sand. Texture variants vary cell by cell as painting makes them.
void paint_played_world(GranulGrid& g) {
  std::mt19937 rng(3);
  const int w = g.grid_width, h = g.grid_height;
  engine::Image& background = PaintRig::background(g.paint) = engine::Image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int id = 0;
      if (y > h * 3 / 4)
        id = 7;  // stone
      else if (y > h / 2)
        id = x < w / 2 ? 1 : 2;  // sand, water
      else if (y == h / 2 && x % 40 < 20)
        id = 9;  // a wire
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      g.cells[i] = id ? make_cell(id, static_cast<int>(rng() % 3)) : 0;
      g.tags_array[i] = id ? g.material_tags_raw[static_cast<std::size_t>(id)] : 0;
      if (id == 9 && x % 40 < 5) g.charge_array[i] = 200;
      if (y < h / 4 && x < w / 3) {
        std::uint8_t* px = background.at(x, y);
        px[0] = 40, px[1] = 90, px[2] = 200, px[3] = 255;
      }
    }
  for (int k = 0; k < 20; ++k) {
    auto npc = std::make_shared<NpcRecord>();
    npc->pos_x = static_cast<float>((k * 37) % (w / 2));
    npc->pos_y = static_cast<float>(h / 2 - 5);
    npc->id = k;
    PeopleRig::npcs(g.people).push_back(npc);
  }
}

struct BenchDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "granul_save_bench";
  BenchDir() {
    std::filesystem::create_directories(path);
    engine::platform::set_user_data_dir(path.string());
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    engine::platform::set_user_data_dir({});
  }
};

void quiet(std::string_view) {}

void add_size_counters(benchmark::State& state, const GranulGrid& g) {
  const std::size_t raw = engine::io::encode_variant(build_world_snapshot(g)).size();
  const std::size_t stored = engine::io::read_data_file(slot_snapshot_file(1)).value_or("").size();
  state.counters["raw_MB"] = raw / 1e6;
  state.counters["file_KB"] = stored / 1e3;
  state.counters["ratio"] = stored ? static_cast<double>(raw) / stored : 0.0;
}

void bench_save(benchmark::State& state) {
  BenchDir dir;
  engine::set_log_sink(quiet);
  HeadlessWorld world(grid_options(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0));
  GranulGrid& g = world.grid();
  paint_played_world(g);
  for (auto _ : state) benchmark::DoNotOptimize(g._save_to_slot(1, "bench"));
  add_size_counters(state, g);
  engine::set_log_sink(nullptr);
}

// What a save costs the frame in the game: the world and its picture are taken on the main
// thread; compression, PNG encoding and the flushed writes run on the save writer.
void bench_save_frame_cost(benchmark::State& state) {
  HeadlessWorld world(grid_options(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0));
  GranulGrid& g = world.grid();
  paint_played_world(g);
  for (auto _ : state) {
    benchmark::DoNotOptimize(build_world_snapshot(g));
    benchmark::DoNotOptimize(g._compose_slot_picture());
  }
}

// The parts of a save: the snapshot copy with its compression, and the picture with its PNG.
void bench_save_snapshot_only(benchmark::State& state) {
  HeadlessWorld world(grid_options(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0));
  GranulGrid& g = world.grid();
  paint_played_world(g);
  for (auto _ : state) benchmark::DoNotOptimize(encode_snapshot(build_world_snapshot(g)));
}

void bench_save_picture_only(benchmark::State& state) {
  HeadlessWorld world(grid_options(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0));
  GranulGrid& g = world.grid();
  paint_played_world(g);
  std::string png;
  for (auto _ : state) benchmark::DoNotOptimize(engine::encode_png(g._compose_slot_picture(), png));
}

void bench_load(benchmark::State& state) {
  BenchDir dir;
  engine::set_log_sink(quiet);
  HeadlessWorld world(grid_options(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0));
  GranulGrid& g = world.grid();
  paint_played_world(g);
  g._save_to_slot(1, "bench");
  for (auto _ : state) benchmark::DoNotOptimize(g.saves._load_from_slot(1));
  add_size_counters(state, g);
  engine::set_log_sink(nullptr);
}

// The ten cards' summaries as the panel reads them: every slot filled with this world, each file
// decoded and checked (first opening), or known already by its content (later openings).
void bench_slot_summaries(benchmark::State& state, bool cached) {
  BenchDir dir;
  engine::set_log_sink(quiet);
  HeadlessWorld world(grid_options(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0));
  GranulGrid& g = world.grid();
  paint_played_world(g);
  for (int slot = 1; slot <= SAVE_SLOT_COUNT; ++slot) g._save_to_slot(slot, "bench");
  for (auto _ : state) {
    if (!cached) g.saves._forget_slot_summaries();
    for (int slot = 1; slot <= SAVE_SLOT_COUNT; ++slot) benchmark::DoNotOptimize(g.saves._get_slot_data(slot));
  }
  engine::set_log_sink(nullptr);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Args({135, 191})->Args({480, 270})->Args({1024, 1024})->Unit(benchmark::kMillisecond);
}

BENCHMARK(bench_save)->Name("save")->Apply(sizes);
BENCHMARK(bench_save_frame_cost)->Name("save_frame_cost")->Apply(sizes);
BENCHMARK(bench_save_snapshot_only)->Name("save_snapshot_only")->Apply(sizes);
BENCHMARK(bench_save_picture_only)->Name("save_picture_only")->Apply(sizes);
BENCHMARK(bench_load)->Name("load")->Apply(sizes);
BENCHMARK_CAPTURE(bench_slot_summaries, first, false)->Name("panel_slots_first")->Apply(sizes);
BENCHMARK_CAPTURE(bench_slot_summaries, cached, true)->Name("panel_slots_known")->Apply(sizes);

const RegisterRatio load_vs_save_desktop{{"load / save, 480 x 270", "load/480/270", "save/480/270", 1.0, "x"}};
const RegisterRatio load_vs_save_big{{"load / save, 1024 x 1024", "load/1024/1024", "save/1024/1024", 1.0, "x"}};
const RegisterRatio phone_frame_share{
    {"save frame cost / whole save, 135 x 191", "save_frame_cost/135/191", "save/135/191", 100.0, " %"}};
const RegisterRatio picture_share{
    {"picture / whole save, 480 x 270", "save_picture_only/480/270", "save/480/270", 100.0, " %"}};

}  // namespace
