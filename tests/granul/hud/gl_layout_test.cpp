// The HUD and its panels drawn by the real GL backend (offscreen) in both orientations: the world
// keeps its share of the screen and every panel stands between the top and the HUD.
// Pictures of every panel in both orientations, for a look by eye, are made by the disabled test
// (into $GRANUL_PICTURES, or the temporary folder):
//   SDL_VIDEODRIVER=offscreen granul_tests --gtest_also_run_disabled_tests --gtest_filter='GlLayoutPictures*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/sim/material_ids.h"

namespace {
// A game on an offscreen GL context from a fresh data folder (the panels' first-open notes show).
struct GlScreen {
  TempDataDir data;
  engine::WorkerPool pool{2};
  std::unique_ptr<engine::App> app;
  GranulGrid* g = nullptr;

  bool start(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::io::write_data_file("welcome_shown.save", "shown");
    engine::io::write_data_file("main_tutorial_shown.save", "shown");
    engine::AppOptions ao;
    ao.window_width = width;
    ao.window_height = height;
    app = std::make_unique<engine::App>(ao);
    if (!app->start()) return false;
    SceneOptions so;
    so.pool = &pool;
    so.seeded = true;
    so.seed = 7;
    app->set_scene_factory([so](engine::App& a) { return build_main_scene(a, so); });
    app->run(30);
    GranulWorldNode* node = find_world_node(app->scene());
    if (!node || !node->grid().is_grid_ready) return false;
    g = &node->grid();
    paint_demo_scene(*g);
    app->run(10);
    return true;
  }
  void tap(const std::string& name) {
    g->ui_tree->layout();
    engine::ui::Control* c = g->ui_tree->find(name);
    ASSERT_NE(c, nullptr) << name;
    const engine::Rect r = c->global_rect();
    const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    app->input().move(p);
    app->input().press(p);
    app->run(1);
    app->input().release(p);
    app->run(4);
  }
  engine::Image picture() {
    engine::Image img;
    app->request_screenshot([&](const engine::Image& i) { img = i; });
    app->run(1);
    return img;
  }
  ~GlScreen() { app.reset(); }
};

struct Orientation {
  const char* name;
  int width, height;
};
constexpr Orientation ORIENTATIONS[] = {{"portrait", 540, 960}, {"landscape", 960, 540}};
const char* const CATEGORY_BUTTONS[] = {"ToolsBtn", "LabBtn", "DisasterBtn", "NPCBtn", "PaintBtn", "MusicBtn"};
}  // namespace

// The picture itself: a world full of stone reaches down to the HUD, which starts where the
// layout says; in landscape that leaves the world at least 70 % of the height.
TEST(GlLayout, TheWorldReachesDownToAShortHudInBothOrientations) {
  for (const Orientation& o : ORIENTATIONS) {
    GlScreen screen;
    if (!screen.start(o.width, o.height)) GTEST_SKIP() << "no OpenGL 3.3 context under SDL_VIDEODRIVER=offscreen";
    GranulGrid& g = *screen.g;
    g.is_paused = true;
    for (int y = 0; y < g.dynamic_grid_height; ++y)
      for (int x = 0; x < g.grid_width; ++x) g._set_cell(x, y, mat::STONE);
    screen.app->run(2);
    const engine::Image img = screen.picture();
    ASSERT_EQ(img.width, o.width);
    const float k = img.width / g._viewport_size().x;  // image pixels per logical pixel
    const float hud_top = g._viewport_size().y - static_cast<float>(g.cached_hud_height);
    const bool landscape = o.width > o.height;
    if (landscape) {
      EXPECT_GE(hud_top / g._viewport_size().y, 0.70f);
    }
    // Stone is drawn in its three texture colours.
    const Color stones[] = {g.mat_colors_1[mat::STONE], g.mat_colors_2[mat::STONE], g.mat_colors_3[mat::STONE]};
    auto is_stone = [&](int x, float logical_y) {
      const std::uint8_t* p = img.at(x, static_cast<int>(logical_y * k));
      for (const Color& c : stones)
        if (std::abs(p[0] - c.r * 255) < 12 && std::abs(p[1] - c.g * 255) < 12 && std::abs(p[2] - c.b * 255) < 12)
          return true;
      return false;
    };
    int stone_above = 0, stone_below = 0;
    for (int x = 2; x < img.width; x += 16) {
      stone_above += is_stone(x, hud_top - 6);
      stone_below += is_stone(x, hud_top + 6);
    }
    const int columns = (img.width - 2 + 15) / 16;
    EXPECT_GT(stone_above, columns * 8 / 10) << o.name << ": the world ends above the HUD";
    EXPECT_EQ(stone_below, 0) << o.name << ": the HUD starts at " << hud_top;
  }
}

TEST(GlLayoutPictures, DISABLED_EveryPanelInBothOrientations) {
  const char* env = std::getenv("GRANUL_PICTURES");
  const std::string dir = env ? env : std::filesystem::temp_directory_path().string();
  for (const Orientation& o : ORIENTATIONS) {
    for (const char* button : CATEGORY_BUTTONS) {
      GlScreen screen;
      if (!screen.start(o.width, o.height)) GTEST_SKIP() << "no GL context here";
      screen.tap(button);
      const std::string file = std::string(o.name) + "_" + button + ".png";
      EXPECT_TRUE(engine::save_png(screen.picture(), dir + "/" + file)) << dir;
    }
    // The save panel in French, whose words are the longest on the cards.
    {
      GlScreen screen;
      if (!screen.start(o.width, o.height)) GTEST_SKIP() << "no GL context here";
      screen.g->current_language = "fr";
      screen.g->_refresh_ui_text();
      screen.g->_setup_main_ui_containers();
      screen.g->_save_to_slot(2, "Une tour au bord de la mer");
      screen.g->save_writer.wait_idle();
      screen.g->_setup_save_ui();
      screen.app->run(5);
      EXPECT_TRUE(engine::save_png(screen.picture(), dir + "/" + o.name + "_save_fr.png")) << dir;
    }
    // The control view of a driven NPC.
    GlScreen screen;
    if (!screen.start(o.width, o.height)) GTEST_SKIP() << "no GL context here";
    screen.g->_place_npc(40, 20);
    ASSERT_FALSE(screen.g->active_npcs.empty());
    screen.g->_take_control_of(screen.g->active_npcs.back());
    screen.app->run(5);
    EXPECT_TRUE(engine::save_png(screen.picture(), dir + "/" + o.name + "_control_view.png")) << dir;
  }
}
