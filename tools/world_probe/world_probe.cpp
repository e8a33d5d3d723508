// World probe: grows a world from a seed on a bare headless world and prints, as one JSON line,
// what it cost per step and a hash of every cell. The same program runs natively and in the
// browser build (web/probe.html), so the two can be set side by side: one seed must give one
// hash on one thread, and the costs compare the two builds on the same machine.
//
//   world_probe [--scene NAME] [--size WxH] [--threads N] [--steps N] [--seed S] [--rounds N]
//   world_probe --check FILE     every line of FILE run once on one thread; exit 1 on a mismatch
//   world_probe --record FILE    the same runs, their hashes written into FILE
//
// Scenes: the cell rules alone (mixed, sand_rain, ocean), a battle of a hundred people in four
// teams and zombies (battle), and each disaster over hills with people on them (storm,
// acid_rain, quake, tornado, tsunami, bomber). With people in the world the hash also covers
// their records and the projectiles in flight, so a change of what they do shows even where
// the cells happen to agree. The committed table (expected_hashes.txt) is checked by a test:
// a change of the world's behaviour fails it, and a deliberate one records the table anew.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "granul/game/headless_world.h"
#include "granul/hud/hud.h"
#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"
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

constexpr const char* CELL_SCENES[] = {"mixed", "sand_rain", "ocean"};
constexpr const char* PEOPLE_SCENES[] = {"battle", "storm", "acid_rain", "quake", "tornado", "tsunami", "bomber"};

bool is_people_scene(const std::string& scene) {
  return std::find(std::begin(PEOPLE_SCENES), std::end(PEOPLE_SCENES), scene) != std::end(PEOPLE_SCENES);
}
bool is_scene(const std::string& scene) {
  return is_people_scene(scene) ||
         std::find(std::begin(CELL_SCENES), std::end(CELL_SCENES), scene) != std::end(CELL_SCENES);
}

// Row of the first non-empty cell of a column from the top; the playfield's height when none.
int surface_row(const GranulGrid& g, int x) {
  for (int y = 0; y < g.dynamic_grid_height; ++y)
    if (g._get_cell(x, y) != mat::EMPTY) return y;
  return g.dynamic_grid_height;
}

// Hills of earth on stone with a lake in a hollow, and people set down on them as presses
// would: the battle's hundred (four teams of twenty, eighteen zombies, two tanks), or a smaller
// crowd under a disaster, which is then started as the disaster panel starts it.
void paint_hills(GranulGrid& g, const std::string& scene, SplitMix& r) {
  const int w = g.grid_width, h = g.dynamic_grid_height;
  for (int x = 0; x < w; ++x) {
    const int ground = h - h / 4 - static_cast<int>(h / 10.0 * (1 + ((x / 37) % 3 - 1) * ((x % 37) / 37.0)));
    for (int y = ground; y < h; ++y) g._set_cell(x, y, y > ground + 12 ? mat::STONE : mat::EARTH);
  }
  const int lake = w / 2;
  for (int x = lake - w / 10; x < lake + w / 10; ++x)
    for (int y = surface_row(g, x); y < surface_row(g, x) + 6 && y < h; ++y) g._set_cell(x, y, mat::WATER);

  const bool battle = scene == "battle";
  const int per_team = battle ? 20 : 4;
  const int kinds[] = {NPC_MENU_WARRIOR, NPC_MENU_WARRIOR, NPC_MENU_ARCHER, NPC_MENU_MEDIC, NPC_MENU_MINER};
  auto place = [&](int menu_id, int team, int x) {
    g._set_brush_material(menu_id);
    g.people._choose_people_team(team);
    g.people._update_npc_spatial_hash();
    g._place_npc(x, surface_row(g, x) - 1);
  };
  for (int team = TEAM_RED; team <= TEAM_GREEN; ++team) {
    const int x0 = (team % 2 == 0 ? w / 16 : w - w / 4) + (team / 2) * (w / 12);
    for (int i = 0; i < per_team; ++i) place(kinds[i % std::size(kinds)], team, x0 + r.below(w / 8));
  }
  const int zombies = battle ? 18 : 3;
  for (int i = 0; i < zombies; ++i) place(NPC_MENU_ZOMBIE, TEAM_ZOMBIES, w / 3 + r.below(w / 3));
  for (int i = 0; i < (battle ? 2 : 1); ++i) place(NPC_MENU_ZOMBIE_TANK, TEAM_ZOMBIES, w / 3 + r.below(w / 3));
  g._set_brush_material(mat::SAND);

  if (scene == "storm") g.hud._apply_disaster_level("weather", 3);
  if (scene == "acid_rain") g.hud._apply_disaster_level("acid_rain", 3);
  if (scene == "quake") g.hud._apply_disaster_level("quake", 3);
  if (scene == "tornado") g.hud._apply_disaster_level("tornado", 3);
  if (scene == "tsunami") g.hud._apply_disaster_level("tsunami", 3);
  if (scene == "bomber") g.hud._apply_disaster_level("bomber", 3);
}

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
  if (is_people_scene(scene)) paint_hills(g, scene, r);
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
  // People and projectiles: nothing is mixed in a world without them, so the cell scenes keep
  // the hash they always had.
  auto mix_float = [&](float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    mix(v);
  };
  auto mix_text = [&](const std::string& t) {
    for (char c : t) mix(static_cast<unsigned char>(c));
  };
  for (const NpcRef& n : g.people._npcs()) {
    for (int v : {n->id, n->team, n->pos_x, n->pos_y, n->dir, n->hit_flash, n->fall_depth, int{n->is_lying}})
      mix(static_cast<std::uint32_t>(v));
    for (float f : {n->hp, n->vx, n->vy, n->state_steps}) mix_float(f);
    mix_text(n->type);
    mix_text(n->hit_type);
    mix_text(n->mine_state);
    mix_text(n->current_emoji);
  }
  for (const ProjectileRecord& p : g.people._projectiles()) {
    mix_text(p.type);
    for (float f : {p.x, p.y, p.vx, p.vy, p.life}) mix_float(f);
  }
  return h;
}

struct Run {
  std::uint64_t hash = 0;
  double step_seconds = 0;  // median over the rounds
  bool repeatable = true;   // every round ended on the same world
};

Run run(const Options& o) {
  WorldOptions wo;
  wo.grid_width = o.width;
  wo.grid_height = o.height;
  wo.threads = o.threads;
  wo.seed = o.seed;
  std::vector<double> per_step;
  Run out;
  for (int round = 0; round < o.rounds; ++round) {
    // A new world each round from the same seed: every round must end on the same hash.
    HeadlessWorld world(wo);
    // People and sound cues keep time on the audio clock: here it follows the frames, not the
    // wall clock, so the same seed grows the same world however fast the machine runs.
    if (engine::AudioEngine* audio = world->hud.audio())
      audio->set_clock([&world] { return world.clock.frames_drawn() * 1000 / 60; });
    paint(world.grid(), o.scene, o.seed);
    const auto t0 = std::chrono::steady_clock::now();
    world.step(o.steps);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    per_step.push_back(s / o.steps);
    const std::uint64_t h = world_hash(world.grid());
    if (round > 0 && h != out.hash) {
      std::fprintf(stderr, "world_probe: round %d ended on another world\n", round);
      out.repeatable = false;
    }
    out.hash = h;
  }
  std::sort(per_step.begin(), per_step.end());
  out.step_seconds = per_step[per_step.size() / 2];
  return out;
}

bool valid(const Options& o) {
  return is_scene(o.scene) && o.width >= 16 && o.height >= 16 && o.width <= 2048 && o.height <= 2048 &&
         o.threads >= 0 && o.threads <= 256 && o.steps > 0 && o.rounds > 0;
}

// The table: one run a line, "scene WxH steps seed hash"; '#' starts a comment. Runs are on one
// thread, so the hash depends on the seed alone.
int check_table(const std::string& path, bool record) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "world_probe: cannot read %s\n", path.c_str());
    return 2;
  }
  std::ostringstream rewritten;
  std::string line;
  int failed = 0, checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      rewritten << line << '\n';
      continue;
    }
    Options o;
    o.threads = 1;
    o.rounds = 1;
    char scene[64] = {};
    char expected[32] = {};
    unsigned long long seed = 0;
    if (std::sscanf(line.c_str(), "%63s %dx%d %d %llu %31s", scene, &o.width, &o.height, &o.steps, &seed, expected) <
        5) {
      std::fprintf(stderr, "world_probe: %s: not a run: %s\n", path.c_str(), line.c_str());
      return 2;
    }
    o.scene = scene;
    o.seed = seed;
    if (!valid(o)) {
      std::fprintf(stderr, "world_probe: %s: not a run: %s\n", path.c_str(), line.c_str());
      return 2;
    }
    char got[32];
    std::snprintf(got, sizeof got, "%016llx", static_cast<unsigned long long>(run(o).hash));
    ++checked;
    const bool same = std::strcmp(got, expected) == 0;
    if (!record && !same) ++failed;
    std::printf("%-10s %dx%d %d steps, seed %llu: %s%s%s\n", scene, o.width, o.height, o.steps, seed, got,
                record || same ? "" : " expected ", record || same ? "" : expected);
    char out[160];
    std::snprintf(out, sizeof out, "%s %dx%d %d %llu %s", scene, o.width, o.height, o.steps, seed, got);
    rewritten << out << '\n';
  }
  if (record) {
    // Written beside the table and renamed over it, so a failed write leaves the old one.
    const std::string tmp = path + ".tmp";
    std::ofstream os(tmp, std::ios::trunc);
    os << rewritten.str();
    os.close();
    if (!os || std::rename(tmp.c_str(), path.c_str()) != 0) {
      std::fprintf(stderr, "world_probe: cannot write %s\n", path.c_str());
      std::remove(tmp.c_str());
      return 2;
    }
    return 0;
  }
  if (checked == 0) {
    std::fprintf(stderr, "world_probe: %s holds no run\n", path.c_str());
    return 2;
  }
  if (failed) std::fprintf(stderr, "world_probe: %d of %d runs grew another world\n", failed, checked);
  return failed ? 1 : 0;
}

bool read_options(int argc, char** argv, Options& o, std::string& table, bool& record) {
  // Every option takes a value: they come in pairs.
  for (int i = 1; i < argc; i += 2) {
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
    else if (a == "--check" || a == "--record") {
      table = v;
      record = a == "--record";
    } else
      return false;
  }
  return valid(o);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string table;
  bool record = false;
  if (!read_options(argc, argv, o, table, record)) {
    std::fprintf(stderr,
                 "usage: world_probe [--scene mixed|sand_rain|ocean|battle|storm|acid_rain|quake|tornado|tsunami|"
                 "bomber] [--size WxH] [--threads N] [--steps N] [--seed S] [--rounds N]\n"
                 "       world_probe --check FILE | --record FILE\n");
    return 2;
  }
  if (!table.empty()) return check_table(table, record);
  const Run r = run(o);
  const double cells = static_cast<double>(o.width) * o.height;
  std::printf(
      "{\"scene\": \"%s\", \"size\": \"%dx%d\", \"threads\": %d, \"steps\": %d, \"seed\": %llu, "
      "\"step_us\": %.1f, \"ns_per_cell\": %.2f, \"hash\": \"%016llx\"}\n",
      o.scene.c_str(), o.width, o.height, o.threads, o.steps, static_cast<unsigned long long>(o.seed),
      r.step_seconds * 1e6, r.step_seconds * 1e9 / cells, static_cast<unsigned long long>(r.hash));
  return 0;
}
