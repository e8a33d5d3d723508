// Each disaster at its top level on a settled landscape: the simulation step with the disaster
// against the same step without it, in one run, on the 135 x 191 phone playfield and on
// 480 x 270. The disaster's own step is also timed alone, for the frame budget.
#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <string>

#include "bench_ratios.h"
#include "bench_world.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/game/headless_world.h"
#include "granul/npc/people_rig.h"
#include "granul/sim/material_ids.h"

namespace {

constexpr double DT = 1.0 / 60.0;

// Hills of sand and earth over stone, a lake on the right and a few wooden huts: ground for the
// tornado to lift, liquid for the tsunami, something for every bomb to hit.
void paint_landscape(GranulGrid& g) {
  std::fill(g.cells.begin(), g.cells.end(), 0);
  std::fill(g.tags_array.begin(), g.tags_array.end(), 0);
  std::fill(g.charge_array.begin(), g.charge_array.end(), 0);
  const int w = g.grid_width, h = g.dynamic_grid_height;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> pct(0, 99);
  for (int x = 0; x < w; ++x) {
    const int ground = h * 2 / 3 + static_cast<int>(8 * std::sin(x * 0.07));
    for (int y = ground; y < h; ++y) {
      int id = y > h - 12 ? mat::STONE : (y < ground + 4 ? mat::SAND : mat::EARTH);
      if (x > w * 3 / 5 && y < h - 12 && y > h * 2 / 3 - 10) id = mat::WATER;
      if (pct(rng) < 3 && id == mat::EARTH) id = mat::GRAVEL;
      g._set_cell(x, y, id);
    }
  }
  for (int hut = 0; hut < 3; ++hut) {
    const int x0 = w / 10 + hut * w / 6, y1 = h * 2 / 3 - 10;
    for (int y = y1 - 8; y < y1; ++y)
      for (int x = x0; x < x0 + 8; ++x)
        if (y == y1 - 8 || x == x0 || x == x0 + 7) g._set_cell(x, y, mat::WOOD);
  }
  std::fill(g.chunks_active.begin(), g.chunks_active.end(), CHUNK_AWAKE_STEPS);
  std::fill(g.next_chunks_active.begin(), g.next_chunks_active.end(), CHUNK_AWAKE_STEPS);
  PeopleRig::projectiles(g.people).clear();
}

struct Disaster {
  const char* name;
  std::function<void(GranulGrid&)> start;
  std::function<void(GranulGrid&)> step;
};

// Each keeps running at its top level for as long as the benchmark does.
const Disaster DISASTERS[] = {
    {"none", [](GranulGrid&) {}, [](GranulGrid&) {}},
    {"weather",
     [](GranulGrid& g) {
       g.disasters._set_weather(3);
       g.disasters._set_acid_rain(3);
     },
     [](GranulGrid& g) { g.disasters._process_weather(); }},
    {"quake", [](GranulGrid& g) { g.disasters._start_earthquake(3); },
     [](GranulGrid& g) {
       DisastersRig::levels(g.disasters).earthquake_timer = 5.0;
       g.disasters._process_earthquake(DT);
     }},
    {"tornado",
     [](GranulGrid& g) {
       g.disasters._start_tornado(3);
       DisastersRig::tornado(g.disasters).tornado_ground_y =
           static_cast<float>(g.disasters._find_tornado_ground(g.grid_width / 2));
     },
     [](GranulGrid& g) {
       DisastersRig::tornado(g.disasters).tornado_timer = 10.0;
       g.disasters._process_tornado(DT);
     }},
    {"tsunami", [](GranulGrid& g) { g.disasters._start_tsunami(3); },
     [](GranulGrid& g) {
       DisastersRig::levels(g.disasters).tsunami_timer = 10.0;
       if (g.disasters.tsunami_wave_x() > g.grid_width + 100)
         DisastersRig::levels(g.disasters).tsunami_wave_x = 0.0f;  // the next wave
       DisastersRig::levels(g.disasters).tsunami_intensity = 3;
       g.disasters._process_tsunami(DT);
     }},
    {"bomber", [](GranulGrid& g) { g.disasters._start_bombardero(3); },
     [](GranulGrid& g) {
       if (g.disasters.bombardero_intensity() == 0) {
         g.disasters._start_bombardero(3);
       }
       g.disasters._process_bombardero(DT);
       g.people._process_projectiles(DT);
     }},
};

template <class Body>
void run_disaster(benchmark::State& state, int w, int h, const Disaster& d, Body body) {
  HeadlessWorld world(grid_options(w, h, 0));
  GranulGrid& g = world.grid();
  paint_landscape(g);
  for (int i = 0; i < 30; ++i) world.step();  // let the ground settle
  d.start(g);
  int since = 0;
  for (auto _ : state) {
    if (++since == 240) {  // the landscape again, before the disaster has worn it away
      state.PauseTiming();
      paint_landscape(g);
      d.start(g);
      since = 0;
      state.ResumeTiming();
    }
    body(world, g);
  }
  state.counters["cells"] = w * h;
}

const bool registered = [] {
  for (auto [w, h] : {std::pair{135, 191}, std::pair{480, 270}}) {
    const std::string grid = std::to_string(w) + "x" + std::to_string(h);
    for (const Disaster& d : DISASTERS) {
      const std::string with = std::string("disaster/") + d.name + "/" + grid;
      benchmark::RegisterBenchmark(with.c_str(),
                                   [w = w, h = h, &d](benchmark::State& s) {
                                     run_disaster(s, w, h, d, [&d](HeadlessWorld& world, GranulGrid& g) {
                                       world.step();
                                       d.step(g);
                                     });
                                   })
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.3)
          ->UseRealTime();
      if (std::string(d.name) == "none") continue;
      const std::string alone = std::string("disaster_alone/") + d.name + "/" + grid;
      benchmark::RegisterBenchmark(alone.c_str(),
                                   [w = w, h = h, &d](benchmark::State& s) {
                                     run_disaster(s, w, h, d, [&d](HeadlessWorld&, GranulGrid& g) { d.step(g); });
                                   })
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.3)
          ->UseRealTime();
      RegisterRatio({std::string(d.name) + " step / plain step, " + grid, with, "disaster/none/" + grid, 1.0, "x"});
    }
  }
  return true;
}();

}  // namespace
