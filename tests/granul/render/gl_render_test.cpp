// The render shader through real GL: every pixel of a known scene against the processor's
// composition of the same cells.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/app.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/platform/platform.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/game/granul_main.h"
#include "granul/hud/hud.h"
#include "granul/render/cell_composition.h"
#include "granul/render/render_rig.h"
#include "test_temp_dirs.h"
#include "world_fixture.h"

namespace {
// Where the "Paused" badge covers the playfield (these scenes pause the world to hold it still);
// a pixel wider for its antialiased edge.
engine::Rect paused_badge(GranulGrid& g) {
  g.hud.ui_tree()->layout();
  engine::ui::Control* badge = g.hud.ui_tree()->find("PausedBadge");
  if (!badge || !badge->is_visible_in_tree()) return {};
  const engine::Rect r = badge->global_rect();
  return {r.x - 1, r.y - 1, r.w + 2, r.h + 2};
}
}  // namespace

TEST(GlRender, ShaderMatchesTheCpuComposition) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const auto dir = test_temp_dir("gl_render_test");
  engine::platform::set_user_data_dir(dir.string());
  engine::io::write_data_file("welcome_shown.save", "shown");
  engine::AppOptions o;
  o.window_width = 1080;  // one window pixel per logical pixel
  o.window_height = 1080;
  engine::App app(o);
  ASSERT_TRUE(app.start()) << "no OpenGL 3.3 context under SDL_VIDEODRIVER=offscreen";
  engine::WorkerPool pool(2);
  SceneOptions so;
  so.pool = &pool;
  so.seeded = true;
  so.seed = 4;
  app.set_scene_factory([&](engine::App& a) { return build_main_scene(a, so); });
  for (int i = 0; i < 60; ++i) app.frame(1.0 / 60.0);  // start-up and the curtain's fade
  GranulWorldNode* node = find_world_node(app.scene());
  ASSERT_NE(node, nullptr);
  GranulGrid& g = node->grid();
  ASSERT_TRUE(g.is_grid_ready);
  ASSERT_TRUE(RenderRig::state(g.render).display_has_material) << "the render shader did not build";
  ASSERT_EQ(g.grid_width, 135);
  g.is_paused = true;
  std::fill(g.cells.begin(), g.cells.end(), 0);
  const int y = 10;
  g.cells[y * 135 + 10] = make_cell(11, 2);    // lava, colour 3
  g.cells[y * 135 + 11] = make_cell(1, 0);     // sand, colour 1
  g.cells[y * 135 + 12] = make_cell(1, 1);     // sand, colour 2
  g.cells[y * 135 + 13] = make_cell(2, 0);     // water
  g.cells[y * 135 + 14] = make_cell(517, 0);   // a musical block
  g.cells[y * 135 + 15] = make_cell(3000, 0);  // beyond the palette
  g.cells[y * 135 + 16] = make_cell(6, 0);     // earth with element paint
  g.cell_paint_colors[y * 135 + 16] = static_cast<std::int32_t>(0xFF20C040u);
  g.element_paint_dirty = true;
  g._paint_background_circle(17, y, 1, Color{0.2f, 0.4f, 0.9f, 1.0f});  // behind an empty cell
  g._paint_background_circle(18, y, 1, Color{0.0f, 0.0f, 1.0f, 1.0f});  // behind a spark
  g._paint_background_circle(19, y, 1, Color{0.0f, 1.0f, 0.0f, 0.5f});  // half transparent
  g.render._add_spark(18.5f, y + 0.5f, 0, 0, Color{1, 0, 0, 1}, 0.5f);
  g.render._add_spark(30.2f, y + 0.2f, 0, 0, Color{1, 1, 0, 1}, 2.0f);
  app.frame(1.0 / 60.0);
  engine::Image shot;
  app.request_screenshot([&](const engine::Image& img) { shot = img; });
  app.frame(1.0 / 60.0);
  ASSERT_EQ(shot.width, 1080);
  ASSERT_EQ(shot.height, 1080);
  const engine::Rgba clear = app.clear_color();
  const engine::Image want = g.render.compose_screen_picture(g.grid_scale, {clear.r, clear.g, clear.b});
  int worst = 0;
  long differing = 0, badge_differing = 0;
  // The playfield; the interface covers the rows below it, and the paused badge a patch of it,
  // which the composition (a slot's picture) never shows.
  const int rows = g.dynamic_grid_height * g.grid_scale;
  ASSERT_GT(rows, 20 * 8);
  const engine::Rect badge = paused_badge(g);
  ASSERT_GT(badge.w, 0) << "the paused world says so";
  for (int py = 0; py < rows; ++py)
    for (int px = 0; px < 1080; ++px)
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(shot.at(px, py)[c] - want.at(px, py)[c]);
        if (badge.contains({static_cast<float>(px), static_cast<float>(py)})) {
          badge_differing += d > 2;
          continue;
        }
        worst = std::max(worst, d);
        differing += d > 2;
      }
  EXPECT_LE(worst, 2);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(badge_differing, 0) << "the badge is drawn over the picture";
  // The lava cell shows colour 3 of lava, 2A0000.
  const std::uint8_t* lava = shot.at(10 * 8 + 4, y * 8 + 4);
  EXPECT_NEAR(lava[0], 0x2A, 1);
  EXPECT_NEAR(lava[1], 0, 1);
  EXPECT_NEAR(lava[2], 0, 1);
  // The spark blends halfway over its blue background.
  const std::uint8_t* spark = shot.at(18 * 8 + 4, y * 8 + 4);
  EXPECT_NEAR(spark[0], 128, 2);
  EXPECT_NEAR(spark[2], 129, 3);

  // A tornado far to the right: its funnel clouds the sky there and leaves the scene alone.
  DisastersRig::tornado(g.disasters).tornado_intensity = 2;
  DisastersRig::tornado(g.disasters).tornado_x = 120.0f;
  DisastersRig::tornado(g.disasters).tornado_ground_y = 60.0f;
  app.request_screenshot([&](const engine::Image& img) { shot = img; });
  app.frame(1.0 / 60.0);
  EXPECT_EQ(RenderRig::state(g.render).render_material.number("tornado_intensity"), 2.0f);
  for (int x = 10; x <= 19; ++x)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(shot.at(x * 8 + 4, y * 8 + 4)[c], want.at(x * 8 + 4, y * 8 + 4)[c], 2) << "cell " << x;
  int clouded = 0;
  for (int row = 15; row < 60; row += 5)
    clouded += std::abs(shot.at(120 * 8 + 4, row * 8 + 4)[0] - want.at(120 * 8 + 4, row * 8 + 4)[0]) > 10;
  EXPECT_EQ(clouded, 9);
  // Below its ground row (and above the HUD) the picture is untouched.
  ASSERT_GT(g.dynamic_grid_height, 75);
  EXPECT_NEAR(shot.at(120 * 8 + 4, 70 * 8 + 4)[0], want.at(120 * 8 + 4, 70 * 8 + 4)[0], 2);
}

// The game's resources with the render shader replaced (or taken away).
namespace {
class AssetsWithoutShader {
 public:
  explicit AssetsWithoutShader(const char* shader_text) {
    dir_ = std::filesystem::temp_directory_path() / ("granul_no_shader_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "shaders");
    const std::filesystem::path real = engine::platform::asset_path("");
    for (const auto& e : std::filesystem::directory_iterator(real))
      if (e.path().filename() != "shaders")
        std::filesystem::create_directory_symlink(e.path(), dir_ / e.path().filename());
    if (shader_text) std::ofstream(dir_ / "shaders" / "render.frag") << shader_text;
    setenv("GRANUL_ASSETS", dir_.c_str(), 1);
  }
  ~AssetsWithoutShader() {
    unsetenv("GRANUL_ASSETS");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};
}  // namespace

TEST(GlRender, WithoutAUsableShaderTheWorldStillShows) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (const char* shader : {static_cast<const char*>(nullptr), "this is not a shader"}) {
    AssetsWithoutShader assets(shader);
    TempDataDir data;  // a folder of its own: another run of the suite may be beside this one
    mark_returning_player();  // no welcome over the picture
    engine::AppOptions o;
    o.window_width = 1080;
    o.window_height = 1080;
    engine::App app(o);
    ASSERT_TRUE(app.start());
    engine::WorkerPool pool(2);
    SceneOptions so;
    so.pool = &pool;
    so.seeded = true;
    so.seed = 4;
    app.set_scene_factory([&](engine::App& a) { return build_main_scene(a, so); });
    for (int i = 0; i < 60; ++i) app.frame(1.0 / 60.0);
    GranulWorldNode* node = find_world_node(app.scene());
    ASSERT_NE(node, nullptr);
    GranulGrid& g = node->grid();
    ASSERT_TRUE(g.is_grid_ready);
    EXPECT_FALSE(RenderRig::state(g.render).display_has_material) << (shader ? "a broken shader" : "no shader");
    g.is_paused = true;
    std::fill(g.cells.begin(), g.cells.end(), 0);
    const int y = 10;
    for (int x = 10; x < 20; ++x) g.cells[y * 135 + x] = make_cell(1, x % 3);  // sand, all three colours
    g.cells[y * 135 + 20] = make_cell(11, 2);                                  // lava, colour 3
    g.cells[y * 135 + 21] = make_cell(6, 0);                                   // earth with element paint
    g.cell_paint_colors[y * 135 + 21] = static_cast<std::int32_t>(0xFF20C040u);
    g._paint_background_circle(24, y, 1, Color{0.2f, 0.4f, 0.9f, 1.0f});
    app.frame(1.0 / 60.0);
    engine::Image shot;
    app.request_screenshot([&](const engine::Image& img) { shot = img; });
    app.frame(1.0 / 60.0);
    ASSERT_EQ(shot.width, 1080);
    const engine::Rgba clear = app.clear_color();
    const engine::Image want = g.render.compose_screen_picture(g.grid_scale, {clear.r, clear.g, clear.b});
    // The playfield matches the processor's composition pixel for pixel (no glow, no tornado).
    long differing = 0;
    const engine::Rect badge = paused_badge(g);
    for (int py = 0; py < g.dynamic_grid_height * g.grid_scale; ++py)
      for (int px = 0; px < 1080; ++px)
        for (int c = 0; c < 3; ++c)
          if (!badge.contains({static_cast<float>(px), static_cast<float>(py)}))
            differing += std::abs(shot.at(px, py)[c] - want.at(px, py)[c]) > 2;
    EXPECT_EQ(differing, 0) << (shader ? "a broken shader" : "no shader");
    const std::uint8_t* lava = shot.at(20 * 8 + 4, y * 8 + 4);
    EXPECT_NEAR(lava[0], 0x2A, 1);
    EXPECT_NEAR(lava[1], 0, 1);
  }
}
