// Whole frames where people and disasters are, on the phone playfield of a full start-up: a
// battle of 100 people, a level-3 tornado and a level-3 earthquake, each against the simulation
// step alone on the same scene as the frames leave it. What the frame costs beyond its step is
// the people's tick, the disasters, the frame image and the interface.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "bench_ratios.h"
#include "engine/core/app.h"
#include "engine/gfx/canvas.h"
#include "engine/io/files.h"
#include "engine/platform/platform.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/game/headless_world.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/npc/people_rig.h"
#include "granul/render/render.h"
#include "granul/sim/material_ids.h"

namespace {

// Hills of earth over stone with a pond: ground to walk on, lift and shake.
void paint_ground(GranulGrid& g) {
  for (int y = 0; y < g.dynamic_grid_height; ++y)
    for (int x = 0; x < g.grid_width; ++x) g._set_cell(x, y, mat::EMPTY);
  g.people._replace_people({});
  PeopleRig::projectiles(g.people).clear();
  const int w = g.grid_width, h = g.dynamic_grid_height;
  for (int x = 0; x < w; ++x) {
    const int top = h * 2 / 3 + static_cast<int>(6.0 * std::sin(x * 0.09));
    for (int y = top; y < h; ++y) g._set_cell(x, y, y < top + 3 ? mat::SAND : (y > h - 8 ? mat::STONE : mat::EARTH));
    if (x > w / 2 && x < w / 2 + 14)
      for (int y = top - 3; y < top; ++y) g._set_cell(x, y, mat::WATER);
  }
  for (auto& c : g.chunks_active) c = CHUNK_AWAKE_STEPS;
  for (auto& c : g.next_chunks_active) c = CHUNK_AWAKE_STEPS;
}

constexpr int BATTLE = 100;

// Four teams of warriors, archers and medics, a zombie in every ten.
void paint_battle(GranulGrid& g) {
  paint_ground(g);
  const char* const ARMY[] = {"warrior", "warrior", "archer", "archer", "medic"};
  for (int i = 0; i < BATTLE; ++i) {
    g.people._choose_people_team(i % 4);
    NpcRef npc = g.people._make_player_npc(1000, 2 + (i * 53) % (g.grid_width - 6), 10 + (i * 17) % 40);
    npc->type = i % 10 == 9 ? "zombie" : ARMY[(i / 4) % 5];
    if (npc->type == "zombie") npc->team = TEAM_ZOMBIES;
    PeopleRig::npcs(g.people).push_back(npc);
    g.people._draw_npc_pixels(*npc);
  }
  g.people._update_npc_spatial_hash();
}

struct Case {
  const char* name;
  std::function<void(GranulGrid&)> paint;  // the scene, its disaster started
  std::function<bool(GranulGrid&)> worn;   // time to paint it again
  std::function<void(GranulGrid&)> keep;   // before each frame: keep the disaster at its level
};

const Case CASES[] = {
    {"battle_100", paint_battle,
     [](GranulGrid& g) { return static_cast<int>(g.people._npcs().size()) < BATTLE * 9 / 10; }, [](GranulGrid&) {}},
    {"tornado_3",
     [](GranulGrid& g) {
       paint_ground(g);
       g.disasters._start_tornado(3);
     },
     [](GranulGrid&) { return false; }, [](GranulGrid& g) { DisastersRig::tornado(g.disasters).tornado_timer = 10.0; }},
    {"quake_3",
     [](GranulGrid& g) {
       paint_ground(g);
       g.disasters._start_earthquake(3);
     },
     [](GranulGrid&) { return false; },
     [](GranulGrid& g) { DisastersRig::levels(g.disasters).earthquake_timer = 5.0; }},
};

// A data folder of its own for the run, of a player who has seen the welcome and the tour: the
// frames are those of a game in play, with nothing over the HUD.
struct ReturningPlayer {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("granul_frame_cases_" + std::to_string(getpid()));
  ReturningPlayer() {
    std::filesystem::create_directories(path);
    engine::platform::set_user_data_dir(path.string());
    engine::io::write_data_file("welcome_shown.save", "shown");
    engine::io::write_data_file("main_tutorial_shown.save", "shown");
  }
  ~ReturningPlayer() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    engine::platform::set_user_data_dir({});
  }
};

enum class Timed { Frame, Step, Interface };

void run_case(benchmark::State& state, const Case& c, Timed timed) {
  ReturningPlayer data;
  WorldOptions o;
  o.full_startup = true;
  o.screen_width = 1080;
  o.screen_height = 1528;
  o.threads = 1;
  HeadlessWorld world(o);
  GranulGrid& g = world.grid();
  c.paint(g);
  int since = 0;
  for (auto _ : state) {
    if (++since == 600 || c.worn(g)) {
      state.PauseTiming();
      c.paint(g);
      since = 0;
      state.ResumeTiming();
    }
    c.keep(g);
    if (timed == Timed::Frame) {
      world.step();
    } else if (timed == Timed::Interface) {
      // The HUD processed and drawn, and the overlay drawn, once more on the frame the last one
      // left: what the interface costs a frame when nothing in it changed.
      state.PauseTiming();
      world.step();
      state.ResumeTiming();
      engine::Canvas& canvas = world.app()->canvas();
      g._process_interface(0.0);
      g.hud.ui_tree()->draw_after_process(canvas);
      g.render._draw_overlay(canvas);
    } else {
      // The step alone, timed on the world as whole frames leave it (awake where the frames
      // woke it, people where they walked): the frame in between is not timed.
      state.PauseTiming();
      world.step();
      state.ResumeTiming();
      ++g._frame_count;
      g._step_simulation();
    }
  }
  state.counters["npcs"] = static_cast<double>(g.people._npcs().size());
}

const bool registered = [] {
  for (const Case& c : CASES) {
    const std::string frame = std::string("frame_case/") + c.name + "/phone";
    const std::string step = std::string("frame_case_step/") + c.name + "/phone";
    benchmark::RegisterBenchmark(frame.c_str(), [&c](benchmark::State& s) { run_case(s, c, Timed::Frame); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5)
        ->UseRealTime();
    benchmark::RegisterBenchmark(step.c_str(), [&c](benchmark::State& s) { run_case(s, c, Timed::Step); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5)
        ->UseRealTime();
    const std::string ui = std::string("frame_case_interface/") + c.name + "/phone";
    benchmark::RegisterBenchmark(ui.c_str(), [&c](benchmark::State& s) { run_case(s, c, Timed::Interface); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5)
        ->UseRealTime();
    RegisterRatio({std::string("frame / step alone, ") + c.name + ", phone playfield", frame, step, 1.0, "x"});
  }
  return true;
}();

}  // namespace
