// The NPC tick on a busy phone playfield: hills of stone, sand and earth with water, grass and
// fire on them, NPCs of the four teams spread over it. The tick is printed as a ratio to the
// simulation step of the same scene, and against itself from 10 to 100 NPCs (the spatial grid
// should keep that near 10x).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "bench_ratios.h"
#include "bench_world.h"
#include "granul/game/headless_world.h"
#include "granul/npc/people_rig.h"
#include "granul/sim/material_ids.h"

namespace {

// The worlds below are built at exactly this size, because paint_scene clears by the grid's own
// size but lays the hills by W and H.
constexpr int W = 135, H = 191;
// Warrior is listed twice, so picking by i % 5 makes two NPCs in five warriors.
const char* const KINDS[] = {"warrior", "archer", "miner", "medic", "warrior"};

// The random seed is fixed, so each repaint lays the same ground and a run can be repeated.
void paint_scene(GranulGrid& g, int npc_count) {
  for (int y = 0; y < g.dynamic_grid_height; ++y)
    for (int x = 0; x < g.grid_width; ++x) g._set_cell(x, y, mat::EMPTY);
  g.people._replace_people({});
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pct(0, 99);
  // Rolling hills with a pond and some fires, so the walkers climb, jump and look ahead.
  for (int x = 0; x < W; ++x) {
    // The two waves add up to at most 26 either way, so the surface stays between rows 125 and
    // 177; at x = 0 it is row 151.
    const int top = H - 40 - static_cast<int>(18.0 * std::sin(x * 0.09) + 8.0 * std::sin(x * 0.31));
    for (int y = top; y < H; ++y)
      g._set_cell(x, y, y < top + 3 ? mat::EARTH : (pct(rng) < 70 ? mat::STONE : mat::SAND));
    if (x % 9 == 0) g._set_cell(x, top - 1, mat::GRASS);
    // Water is laid after the grass and replaces it in columns 63 and 72. The fires, in columns 5,
    // 42, 79 and 116, miss the pond.
    if (x > 60 && x < 75)
      for (int y = top - 4; y < top; ++y) g._set_cell(x, y, mat::WATER);
    if (x % 37 == 5) g._set_cell(x, top - 1, mat::FIRE);
  }
  for (int i = 0; i < npc_count; ++i) {
    // 53 shares no factor with 129, so 100 NPCs get 100 different columns from 2 to 130. Rows run
    // from 20 to 79, above every hill, so all start in the air; i = 1 gives column 55, row 37.
    const int x = 2 + (i * 53) % (W - 6);
    const int y = 20 + (i * 17) % 60;
    g.people._choose_people_team(i % 4);
    g._set_brush_material(1000);
    NpcRef npc = g.people._make_player_npc(1000, x, y);
    npc->type = KINDS[i % 5];
    PeopleRig::npcs(g.people).push_back(npc);
    g.people._draw_npc_pixels(*npc);
  }
  g.people._update_npc_spatial_hash();
  for (auto& c : g.chunks_active) c = CHUNK_AWAKE_STEPS;
  for (auto& c : g.next_chunks_active) c = CHUNK_AWAKE_STEPS;
}

// Keep the population within a tenth of its size: deaths (falls, fire, the pond) thin it out.
bool needs_repaint(const GranulGrid& g, int npc_count) {
  // Whole-number division rounds the limit down: 25 NPCs give 22, so the repaint comes at 21 left;
  // 100 give 90, so it comes at 89.
  return static_cast<int>(g.people._npcs().size()) < npc_count * 9 / 10;
}

// Times only the people's half of each pass. The repaint and the world step run with the clock
// stopped, so each tick meets a world that has moved on.
void bench_tick(benchmark::State& state, int npc_count) {
  HeadlessWorld world(grid_options(W, H, 1));
  GranulGrid& g = world.grid();
  paint_scene(g, npc_count);
  for (auto _ : state) {
    state.PauseTiming();
    if (needs_repaint(g, npc_count)) paint_scene(g, npc_count);
    world.step();
    state.ResumeTiming();
    g.people._update_zombie_presence();
    g.people._update_npc_spatial_hash();
    g.people._process_npcs(0.05);
  }
  state.counters["npcs"] = static_cast<double>(g.people._npcs().size());
}

// The mirror of bench_tick: the NPCs are processed off the clock and the world step is timed,
// which gives the ratio a step taken among moving people.
void bench_step(benchmark::State& state, int npc_count) {
  HeadlessWorld world(grid_options(W, H, 1));
  GranulGrid& g = world.grid();
  paint_scene(g, npc_count);
  for (auto _ : state) {
    state.PauseTiming();
    if (needs_repaint(g, npc_count)) paint_scene(g, npc_count);
    g.people._update_npc_spatial_hash();
    g.people._process_npcs(0.05);
    state.ResumeTiming();
    world.step();
  }
}

// A battle: 50 red against 50 blue (warriors, archers, medics), zombies among them.
void paint_battle(GranulGrid& g) {
  // With no NPCs asked for, this lays the ground and removes the people of the last battle.
  paint_scene(g, 0);
  const char* const ARMY[] = {"warrior", "warrior", "archer", "archer", "medic"};
  for (int i = 0; i < 100; ++i) {
    const int team = i % 2;
    // Even i starts in columns 4 to 53 and odd i in 79 to 128, leaving a gap between the sides.
    const int x = team == 0 ? 4 + (i * 7) % 50 : W - 56 + (i * 7) % 50;
    NpcRef npc = g.people._make_player_npc(1000, x, 20 + (i * 13) % 50);
    npc->team = team;
    // Halving i gives neighbours on opposite sides the same kind. Every zombie has an odd i and
    // takes a medic's turn on the blue side, so the field starts with 50 red, 40 blue and 10
    // zombies.
    npc->type = i % 10 == 9 ? "zombie" : ARMY[(i / 2) % 5];
    if (npc->type == "zombie") npc->team = TEAM_ZOMBIES;
    PeopleRig::npcs(g.people).push_back(npc);
    g.people._draw_npc_pixels(*npc);
  }
  g.people._update_npc_spatial_hash();
}

// Both modes run the people's work and the world step in every pass; the flag decides which of
// them is on the clock.
void bench_battle(benchmark::State& state, bool tick) {
  HeadlessWorld world(grid_options(W, H, 1));
  GranulGrid& g = world.grid();
  paint_battle(g);
  for (auto _ : state) {
    state.PauseTiming();
    if (needs_repaint(g, 100) || g.people._projectiles().size() > 400) paint_battle(g);
    if (tick) world.step();
    state.ResumeTiming();
    if (tick) {
      g.people._update_zombie_presence();
      g.people._update_npc_spatial_hash();
      g.people._process_npcs(0.05);
      g.people._process_projectiles(1.0 / 60);
    } else {
      // This call is on the clock, so it counts towards the step's figure.
      g.people._lift_projectiles();
      world.step();
    }
    if (!tick) {
      state.PauseTiming();
      g.people._update_zombie_presence();
      g.people._update_npc_spatial_hash();
      g.people._process_npcs(0.05);
      g.people._process_projectiles(1.0 / 60);
      // The clock has to be running when a pass ends, since the library stops it itself after the
      // last one.
      state.ResumeTiming();
    }
  }
  state.counters["npcs"] = static_cast<double>(g.people._npcs().size());
  state.counters["projectiles"] = static_cast<double>(g.people._projectiles().size());
}

// Initialising this constant runs the registrations before main. Ratios find their benchmarks by
// name, and main drops a ratio without a word if either name has no result.
const bool registered = [] {
  benchmark::RegisterBenchmark("npc/battle/tick", [](benchmark::State& st) { bench_battle(st, true); })
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.5)
      ->UseRealTime();
  benchmark::RegisterBenchmark("npc/battle/step", [](benchmark::State& st) { bench_battle(st, false); })
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.5)
      ->UseRealTime();
  RegisterRatio(
      {"battle of 100: npc tick and projectiles / simulation step", "npc/battle/tick", "npc/battle/step", 1.0, " x"});
  for (int n : {10, 25, 50, 100}) {
    const std::string name = "npc/tick/" + std::to_string(n);
    benchmark::RegisterBenchmark(name.c_str(), [n](benchmark::State& st) { bench_tick(st, n); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("npc/step/100", [](benchmark::State& st) { bench_step(st, 100); })
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.5)
      ->UseRealTime();
  RegisterRatio({"npc tick, 100 NPCs / simulation step, same scene", "npc/tick/100", "npc/step/100", 1.0, " x"});
  // Growth in step with the head count would print 2.5, 5 and 10.
  for (int n : {25, 50, 100})
    RegisterRatio({"npc tick, " + std::to_string(n) + " NPCs / 10 NPCs", "npc/tick/" + std::to_string(n), "npc/tick/10",
                   1.0, " x"});
  return true;
}();

}  // namespace
