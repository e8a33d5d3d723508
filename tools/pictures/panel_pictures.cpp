// Pictures of the lab, paint and music panels drawn by the real GL backend (offscreen).
// Made with
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='PanelScreenshots*'
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "gl_main_scene.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "granul/music/music.h"
#include "granul/sim/material_ids.h"
#include "world_fixture.h"

namespace {
std::string docs(const std::string& name) {
  return (std::filesystem::path(GRANUL_ASSET_DIR).parent_path() / "docs" / name).string();
}

// Taps the middle of a named control: a rect at x = 100 with width 40 is pressed at x = 120.
// ASSERT_NE returns from this helper alone, so after a missing control the calling test records
// the failure and carries on.
void press(engine::App& app, GranulGrid& g, const std::string& name) {
  // Layout runs first so that global_rect() below reflects the current tree and not an older
  // arrangement.
  g.hud.ui_tree()->layout();
  engine::ui::Control* c = g.hud.ui_tree()->find(name);
  ASSERT_NE(c, nullptr) << name;
  const engine::Rect r = c->global_rect();
  const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
  app.input().move(p);
  app.input().press(p);
  // One frame passes with the pointer down, so the press and the release do not fall into the same
  // frame.
  app.run(1);
  app.input().release(p);
  app.run(3);
}

// Starts a fresh app and world, lets stage prepare them, then saves one screenshot to file.
// GTEST_SKIP and the ASSERTs leave just this function, so a test should do nothing after calling
// it that relies on the world.
void picture(const std::string& file, const std::function<void(engine::App&, GranulGrid&)>& stage) {
  // Declared before the app so that it is destroyed after it: locals go in reverse order.
  TempDataDir data;
  mark_returning_player();  // no welcome over the panels
  engine::AppOptions ao;
  ao.window_width = 540;
  ao.window_height = 960;
  engine::App app(ao);
  if (!app.start()) GTEST_SKIP() << "no GL context here";
  engine::WorkerPool pool(0);
  run_main_scene(app, pool, 11);
  GranulWorldNode* node = find_world_node(app.scene());
  ASSERT_NE(node, nullptr);
  GranulGrid& g = node->grid();
  ASSERT_TRUE(g.is_grid_ready);
  stage(app, g);
  // Starts as false, so a callback that never fires fails the check just as a failed save does.
  // The callback holds a reference to this local and must therefore run within the single frame
  // below.
  bool written = false;
  app.request_screenshot([&](const engine::Image& img) { written = engine::save_png(img, file); });
  app.run(1);
  EXPECT_TRUE(written) << file;
}
}  // namespace

TEST(PanelScreenshots, TheLabWithACustomMaterial) {
  picture(docs("lab_panel.png"), [](engine::App& app, GranulGrid& g) {
    g.lab._set_lab_tutorial_done(true);
    LabSlot& d = g.lab.lab_custom_data()[0];
    d.c1 = Color::hex(0x7B2FF7);
    d.c2 = Color::hex(0x35E0C1);
    d.c3 = Color::hex(0xF7E02F);
    d.mix = 2;
    d.grav = 3;
    d.state = 3;
    d.tags = {"FLAMMABLE", "EXPLOSIVE", "EXP_GAS"};
    d.name = "Stardust";
    g.lab.lab_custom_data()[1].c1 = Color::hex(0xE04040);
    g.lab.lab_custom_data()[1].name = "Ember";
    // Binding, previews and the material grid are refreshed after the slots are edited and before
    // anything is drawn with the new materials.
    g.lab._bind_custom_materials();
    for (int i = 0; i < LAB_SLOT_COUNT; ++i) g._update_lab_preview(i);
    g._update_custom_mats_in_material_grid();
    for (int x = 6; x < 130; x += 14) g._draw_circle(x, 12, 6, 900);
    g._draw_circle(70, 40, 5, 901);
    app.run(40);
    press(app, g, "LabBtn");
    g._sync_lab_inspector_controls();
    app.run(5);
  });
}

TEST(PanelScreenshots, ThePaintPanelOverAPaintedScene) {
  picture(docs("paint_panel.png"), [](engine::App& app, GranulGrid& g) {
    paint_demo_scene(g);
    app.run(30);
    // A sunset behind the world and stripes on what stands in it.
    for (int y = 0; y < g.dynamic_grid_height; y += 2)
      for (int x = 0; x < g.grid_width; x += 6) {
        // t runs from 0 at y = 0 to almost 1 at the last row, moving the colour from (0.9, 0.35,
        // 0.25) towards (0.4, 0.55, 0.75). With radius 10 and steps of 6 and 2, neighbouring
        // circles overlap and leave no gaps.
        const float t = static_cast<float>(y) / static_cast<float>(std::max(1, g.dynamic_grid_height));
        g._paint_background_circle(x, y, 10, Color{0.9f - 0.5f * t, 0.35f + 0.2f * t, 0.25f + 0.5f * t, 1.0f});
      }
    for (int x = 0; x < g.grid_width; x += 8)
      g._paint_elements_circle(x, g.dynamic_grid_height - 6, 5, Color::hex(0xFF00C3));
    app.run(2);
    press(app, g, "PaintBtn");
    press(app, g, "PaintSwatch12");
    app.run(5);
  });
}

TEST(PanelScreenshots, TheMusicPanelWithATune) {
  picture(docs("music_panel.png"), [](engine::App& app, GranulGrid& g) {
    // A metronome whose pulse runs along a metal wire under a row of piano blocks.
    const int row = 21;
    g.music._place_music_block(5, row, METRONOME_ID);
    // The first wire lies on row 23, directly above the blocks placed at row 24; the second, on
    // row 29, does the same for those at row 30.
    for (int x = 7; x < 110; ++x) g._set_cell(x, row + 2, mat::METAL);
    const int notes[] = {0, 4, 7, 12, 7, 4, 2, 5, 9, 14, 9, 5};
    for (int i = 0; i < 12; ++i) g.music._place_music_block(9 + 8 * i, row + 3, 500 + notes[i]);
    for (int i = 0; i < 8; ++i) g.music._place_music_block(9 + 12 * i, row + 9, 500 + 64 + (i % 3));
    for (int x = 7; x < 110; ++x) g._set_cell(x, row + 8, mat::METAL);
    app.run(20);
    press(app, g, "MusicBtn");
    press(app, g, "MusicInst_piano1");
    press(app, g, "MusicNote_7");
    app.run(5);
  });
}
