#pragma once
// A bare world with its data files in a temporary folder and a fake game-services client that
// records every unlock it is asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/platform/game_services.h"
#include "granul/npc/people_rig.h"
#include "granul/progress/progress.h"
#include "world_fixture.h"

struct FakeGameServices : engine::platform::GameServicesClient {
  std::vector<std::string>* calls;
  explicit FakeGameServices(std::vector<std::string>* c) : calls(c) {}
  void unlock_achievement(std::string_view id) override { calls->emplace_back(id); }
};

inline NpcRef add_npc(GranulGrid& g, int team, const std::string& type = "warrior", float hp = 100.0f) {
  auto n = std::make_shared<NpcRecord>();
  n->team = team;
  n->type = type;
  n->hp = hp;
  PeopleRig::npcs(g.people).push_back(n);
  return n;
}

// Writes a cell word straight into the grid (ids need not be registered).
inline void put(GranulGrid& g, int x, int y, int id) { g.cells[static_cast<std::size_t>(y) * g.grid_width + x] = id; }

inline std::string data_text(const std::string& name) { return engine::io::read_data_file(name).value_or(""); }

struct AchievementWorld : ::testing::Test {
  TempDataDir data;
  std::vector<std::string> reported;
  std::unique_ptr<HeadlessWorld> w;
  GranulGrid* g = nullptr;

  void SetUp() override { fresh_world(); }
  // A new world on the same data folder, as after a restart.
  void fresh_world() {
    w = make_world(64, 64, -1, 1, 1);
    g = &w->grid();
    g->progress._set_game_services(std::make_unique<FakeGameServices>(&reported));
    g->progress._load_global_achievements();
  }
  // A new world with no progress at all.
  void blank_world() {
    engine::io::remove_data_file("achievements.cfg");
    fresh_world();
  }
  bool unlocked(const std::string& id) const { return g->progress._is_achievement_unlocked(id); }
  int unlocked_count() const {
    int n = 0;
    for (const auto& a : g->progress._achievements()) n += a.unlocked;
    return n;
  }
  void write_file(const std::string& text) { ASSERT_TRUE(engine::io::write_data_file("achievements.cfg", text)); }
};
