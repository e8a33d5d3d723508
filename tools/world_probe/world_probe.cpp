// World probe: grows a world from a seed on a bare headless world and prints, as one JSON line,
// what it cost per step and a hash of every cell. The same program runs natively and in the
// browser build (web/probe.html), so the two can be set side by side: one seed must give one
// hash on one thread, and the costs compare the two builds on the same machine.
//
//   world_probe [--scene sand_rain|ocean|mixed] [--size WxH] [--threads N] [--steps N]
//               [--seed S] [--rounds N]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "granul/game/headless_world.h"
#include "granul/sim/material_ids.h"

namespace {

struct Options {
  std::string scene = "mixed";
  int width = 480, height = 270;
  int threads = 1;
  int steps = 240;
  int rounds = 3;
  std::uint64_t seed = 7;
};

// The scene's own generator: the painting must not depend on any library's distributions.
struct SplitMix {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

void paint(GranulGrid& g, const std::string& scene, std::uint64_t seed) {
  SplitMix r{seed};
  const int w = g.grid_width, h = g.dynamic_grid_height;
  // Mixed: bands of what burns, flows, falls and blows up, so most rules take part.
  const int mixed[] = {mat::SAND, mat::WATER, mat::OIL, mat::WOOD,      mat::EARTH, mat::GRAVEL, mat::LAVA,
                       mat::ACID, mat::GRASS, mat::TNT, mat::GUNPOWDER, mat::METAL, mat::FIRE,   mat::STONE};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int id = 0;
      const int p = r.below(100);
      if (scene == "sand_rain") id = p < 40 ? mat::SAND : 0;
      if (scene == "ocean") id = (y > h / 4 && p < 85) ? mat::WATER : 0;
      if (scene == "mixed" && y > h / 5 && p < 60) id = mixed[(x / 16 + y / 24 + r.below(2)) % std::size(mixed)];
      if (id) g._set_cell(x, y, id);
    }
  std::fill(g.chunks_active.begin(), g.chunks_active.end(), CHUNK_AWAKE_STEPS);
  std::fill(g.next_chunks_active.begin(), g.next_chunks_active.end(), CHUNK_AWAKE_STEPS);
}

std::uint64_t world_hash(const GranulGrid& g) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the cell words and their charges
  auto mix = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  for (std::size_t i = 0; i < g.cells.size(); ++i) {
    mix(static_cast<std::uint32_t>(g.cells[i]));
    mix(static_cast<std::uint32_t>(g.charge_array[i]));
  }
  return h;
}

bool read_options(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) return false;
    if (a == "--scene")
      o.scene = v;
    else if (a == "--size") {
      if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (a == "--threads")
      o.threads = std::atoi(v);
    else if (a == "--steps")
      o.steps = std::atoi(v);
    else if (a == "--rounds")
      o.rounds = std::atoi(v);
    else if (a == "--seed")
      o.seed = std::strtoull(v, nullptr, 10);
    else
      return false;
    ++i;
  }
  return (o.scene == "sand_rain" || o.scene == "ocean" || o.scene == "mixed") && o.width >= 16 && o.height >= 16 &&
         o.width <= 2048 && o.height <= 2048 && o.threads >= 0 && o.threads <= 256 && o.steps > 0 && o.rounds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!read_options(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: world_probe [--scene sand_rain|ocean|mixed] [--size WxH] [--threads N] "
                 "[--steps N] [--seed S] [--rounds N]\n");
    return 2;
  }
  WorldOptions wo;
  wo.grid_width = o.width;
  wo.grid_height = o.height;
  wo.threads = o.threads;
  wo.seed = o.seed;
  std::vector<double> per_step;
  std::uint64_t hash = 0;
  for (int round = 0; round < o.rounds; ++round) {
    // A new world each round from the same seed: every round must end on the same hash.
    HeadlessWorld world(wo);
    paint(world.grid(), o.scene, o.seed);
    const auto t0 = std::chrono::steady_clock::now();
    world.step(o.steps);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    per_step.push_back(s / o.steps);
    const std::uint64_t h = world_hash(world.grid());
    if (round > 0 && h != hash) std::fprintf(stderr, "world_probe: round %d ended on another world\n", round);
    hash = h;
  }
  std::sort(per_step.begin(), per_step.end());
  const double median = per_step[per_step.size() / 2];
  const double cells = static_cast<double>(o.width) * o.height;
  std::printf(
      "{\"scene\": \"%s\", \"size\": \"%dx%d\", \"threads\": %d, \"steps\": %d, \"seed\": %llu, "
      "\"step_us\": %.1f, \"ns_per_cell\": %.2f, \"hash\": \"%016llx\"}\n",
      o.scene.c_str(), o.width, o.height, o.threads, o.steps, static_cast<unsigned long long>(o.seed), median * 1e6,
      median * 1e9 / cells, static_cast<unsigned long long>(hash));
  return 0;
}
