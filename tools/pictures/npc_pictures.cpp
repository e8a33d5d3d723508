// A picture of the four teams and the zombies on hilly ground, drawn by the real GL backend
// (offscreen). Made with
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='NpcScreenshot*'
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "gl_main_scene.h"
#include "granul/game/granul_main.h"
#include "granul/npc/people_rig.h"
#include "granul/sim/material_ids.h"
#include "world_fixture.h"

namespace {
// A portrait window with the game started in it, its data in a temporary folder.
struct ShotWorld {
  TempDataDir data;
  engine::App app;
  engine::WorkerPool pool{0};
  bool started = false;

  explicit ShotWorld(std::uint64_t seed) : app(options()) {
    mark_returning_player();  // the world itself, with no welcome over it
    started = app.start();
    if (!started) return;
    run_main_scene(app, pool, seed);
  }
  GranulGrid& grid() { return find_world_node(app.scene())->grid(); }

  // Writes the next frame to docs/<name>, beside the README that shows it.
  void save(const std::string& name) {
    bool written = false;
    const auto file = std::filesystem::path(GRANUL_ASSET_DIR).parent_path() / "docs" / name;
    app.request_screenshot([&](const engine::Image& img) { written = engine::save_png(img, file.string()); });
    app.run(1);
    EXPECT_TRUE(written) << file;
  }

 private:
  static engine::AppOptions options() {
    engine::AppOptions ao;
    ao.window_width = 540;
    ao.window_height = 960;
    return ao;
  }
};
}  // namespace

TEST(NpcScreenshot, TeamsAndZombiesOnTheHills) {
  ShotWorld shot(3);
  if (!shot.started) GTEST_SKIP() << "no GL context here";
  engine::App& app = shot.app;
  GranulGrid& g = shot.grid();
  ASSERT_TRUE(g.is_grid_ready);
  const int w = g.grid_width, h = g.dynamic_grid_height;
  std::vector<int> top(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) {
    top[x] = h * 3 / 5 - static_cast<int>(8.0 * std::sin(x * 0.08) + 3.0 * std::sin(x * 0.27));
    for (int y = top[x]; y < h; ++y) g._set_cell(x, y, y < top[x] + 5 ? mat::EARTH : mat::STONE);
  }
  // Warriors, archers, medics and miners of each team, and zombies with a tank, each set down
  // on the ground where the player would press.
  const int kinds[] = {1000, 1010, 1040, 1000, 1020};
  const auto press = [&](int x) {
    g._place_npc(x, top[static_cast<std::size_t>(x)] - 1);
    g.people._update_npc_spatial_hash();
  };
  int n = 0;
  for (int team = 0; team < 4; ++team)
    for (int k = 0; k < 4; ++k, ++n) {
      g.people._choose_people_team(team);
      g._set_brush_material(kinds[(k + team) % 5]);
      press(26 + (n * 37) % (w - 52));
    }
  g._set_brush_material(1050);
  for (int x : {30, 62, 100}) press(x);
  g._set_brush_material(1060);
  press(70);
  app.run(90);
  // Two rest on the ground, with their bubbles.
  PeopleRig::state(g.people)._world_peace_timer = 500.0;
  for (int i : {2, 17}) {
    NpcRecord& rest = *g.people._npcs()[static_cast<std::size_t>(i)];
    rest.is_lying = true;
    rest.lying_timer = 9999.0f;
    g.people._set_npc_emoji(rest, "😴", 9999.0);
  }
  app.run(8);
  // Closer, so the sprites read as people.
  g._zoom_camera(0.6);
  g.sim_camera->position = {static_cast<float>(w * g.grid_scale) / 2.0f,
                            static_cast<float>((h * 3 / 5) * g.grid_scale)};
  g._clamp_camera_position();
  app.run(2);
  shot.save("npc_teams.png");
}

// A battle in progress: two armies with archers and medics, a zombie horde with a tank, and a
// miner's gallery under the ground.
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='NpcScreenshot*Battle*'
TEST(NpcScreenshot, ABattleInProgress) {
  ShotWorld shot(11);
  if (!shot.started) GTEST_SKIP() << "no GL context here";
  engine::App& app = shot.app;
  GranulGrid& g = shot.grid();
  ASSERT_TRUE(g.is_grid_ready);
  const int w = g.grid_width, h = g.dynamic_grid_height;
  const int ground = h * 3 / 5;
  for (int x = 0; x < w; ++x)
    for (int y = ground; y < h; ++y) g._set_cell(x, y, y < ground + 6 ? mat::EARTH : mat::STONE);
  const auto press = [&](int material, int team, int x) {
    g.people._choose_people_team(team);
    g._set_brush_material(material);
    g._place_npc(x, ground - 1);
    g.people._update_npc_spatial_hash();
  };
  // Red on the left, blue in the middle, the dead coming from the right; a miner digs below.
  for (int i = 0; i < 4; ++i) press(1000, 0, 8 + i * 5);
  press(1010, 0, 4);
  press(1010, 0, 30);
  press(1040, 0, 34);
  for (int i = 0; i < 4; ++i) press(1000, 1, 60 + i * 5);
  press(1010, 1, 84);
  press(1040, 1, 88);
  for (int i = 0; i < 5; ++i) press(1050, 0, 100 + i * 6);
  press(1060, 0, 128);
  press(1020, 2, 44);
  app.run(150);
  g._zoom_camera(0.5);
  g.sim_camera->position = {static_cast<float>(w * g.grid_scale) / 2.0f, static_cast<float>(ground * g.grid_scale)};
  g._clamp_camera_position();
  app.run(2);
  shot.save("npc_battle.png");
}

// A controlled archer with the direction pad and the action button.
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='NpcScreenshot*Controlled*'
TEST(NpcScreenshot, AControlledArcher) {
  ShotWorld shot(5);
  if (!shot.started) GTEST_SKIP() << "no GL context here";
  engine::App& app = shot.app;
  GranulGrid& g = shot.grid();
  ASSERT_TRUE(g.is_grid_ready);
  const int w = g.grid_width, h = g.dynamic_grid_height;
  const int ground = h * 2 / 3;
  for (int x = 0; x < w; ++x)
    for (int y = ground; y < h; ++y) g._set_cell(x, y, y < ground + 4 ? mat::GRASS : mat::EARTH);
  g.people._choose_people_team(1);
  g._set_brush_material(1010);
  g._place_npc(30, ground - 1);
  g.people._choose_people_team(0);
  g._set_brush_material(1000);
  for (int x : {70, 78}) g._place_npc(x, ground - 1);
  g.people._update_npc_spatial_hash();
  app.run(10);
  g._take_control_of(g.people._npcs().front());
  g.people.controlled_npc()->last_dir = 1;
  for (int i = 0; i < 3; ++i) {
    g._trigger_controlled_npc_action();
    app.run(12);
  }
  g._zoom_camera(1.0);
  g.sim_camera->position = {60.0f * g.grid_scale, static_cast<float>(ground * g.grid_scale)};
  g._clamp_camera_position();
  app.run(2);
  shot.save("npc_controlled_archer.png");
}
