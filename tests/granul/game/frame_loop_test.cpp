// Start-up and the per-frame update: nothing before ready, the order of work, pausing.
#include <fstream>

#include "engine/gfx/headless_canvas.h"
#include "game_fixture.h"
#include "granul/game/granul_main.h"
#include "granul/onboarding/onboarding.h"
#include "granul/render/render_rig.h"

TEST(FrameLoop, NothingHappensDuringTheStartUpWait) {
  fresh_user_dir("wait");
  auto w = make_full_world(1080, 1528, false);
  engine::App& app = *w->app();
  app.input().press({400, 400});
  int frames = 0;
  while (!w->grid().is_grid_ready && frames < 30) {
    EXPECT_EQ(w->grid()._frame_count, 0);
    EXPECT_TRUE(w->grid().cells.empty());  // not even sized yet
    EXPECT_EQ(RenderRig::state(w->grid().render).cell_texture, nullptr);
    w->step();
    ++frames;
  }
  EXPECT_GE(frames, 12);  // 0.2 s of 1/60 s frames
  EXPECT_LE(frames, 13);
  EXPECT_EQ(app.clock().frames_drawn(), frames);  // the loop itself kept drawing
  // The frame whose timer finished the start-up already ran the first update.
  EXPECT_EQ(w->grid()._frame_count, 1);
  w->step();
  EXPECT_EQ(w->grid()._frame_count, 2);
}

TEST(FrameLoop, GridIsSizedFromTheViewport) {
  fresh_user_dir("sizes");
  struct Case {
    int screen_w, screen_h, cells_w, cells_h;
    bool landscape;
  };
  const Case cases[] = {
      {1080, 1528, 135, 191, false}, {720, 1280, 135, 240, false}, {1920, 1080, 240, 135, true},
      {10, 10, 135, 135, false},     {1, 1, 135, 135, false},      {10000, 100, 540, 135, true},  // 4:1 at most
      {0, 0, 135, 135, false},
  };
  for (const Case& c : cases) {
    auto w = make_full_world(c.screen_w, c.screen_h);
    EXPECT_TRUE(w->grid().is_grid_ready);
    EXPECT_EQ(w->grid().grid_width, c.cells_w) << c.screen_w << "x" << c.screen_h;
    EXPECT_EQ(w->grid().grid_height, c.cells_h) << c.screen_w << "x" << c.screen_h;
    // The HUD takes the bottom 392 logical pixels, 49 rows of 8; in landscape 304, 38 rows.
    EXPECT_EQ(w->grid().dynamic_grid_height, w->grid().grid_height - (c.landscape ? 38 : 49));
    EXPECT_EQ(w->grid().current_is_landscape, c.landscape);
    EXPECT_EQ(w->grid().render.display_rect().w, w->grid().grid_width * w->grid().grid_scale);
    EXPECT_EQ(w->grid().render.display_rect().h, w->grid().grid_height * w->grid().grid_scale);
    EXPECT_EQ(RenderRig::state(w->grid().render).vs_life.size(), static_cast<std::size_t>(MAX_VISUAL_SPARKS));
    const auto before = w->grid()._frame_count;
    w->step(3);  // and it runs
    EXPECT_EQ(w->grid()._frame_count, before + 3);
  }
}

TEST(FrameLoop, SceneTreeAndLoadingCurtain) {
  fresh_user_dir("scene");
  auto w = make_full_world();
  engine::Node* root = w->app()->scene();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "GranulMain");
  for (const char* path : {"Background", "UI", "GranulGrid", "GranulGrid/Display"})
    EXPECT_NE(root->find(path), nullptr) << path;
  ASSERT_NE(root->find("LoadCurtainLayer/Curtain"), nullptr);
  w->step(30);  // the 0.4 s fade, then the layer goes
  EXPECT_EQ(root->find("LoadCurtainLayer"), nullptr);
  auto* bg = dynamic_cast<engine::RectNode*>(root->find("Background"));
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->rect.x, -1000.0f);
  EXPECT_EQ(bg->min_size.x, 5000.0f);
  EXPECT_EQ(w->app()->clear_color(), (engine::Rgba{0.08f, 0.08f, 0.1f, 1.0f}));
}

TEST(FrameLoop, OrientationSettingIsReadAsAWholeNumber) {
  struct Case {
    const char* text;
    int setting;
  };
  const Case cases[] = {{"2", 2}, {"1\n", 1}, {"abc", 0}, {"", 0}, {"7", 0}, {"-1", 0}};
  for (const Case& c : cases) {
    const std::string dir = fresh_user_dir("orientation");
    std::ofstream(dir + "orientation.save") << c.text;
    auto w = make_full_world();
    EXPECT_EQ(w->grid().current_orientation_setting, c.setting) << '"' << c.text << '"';
  }
  fresh_user_dir("orientation");
  EXPECT_EQ(make_full_world()->grid().current_orientation_setting, 0);
}

TEST(FrameLoop, RatingFileMarksThePromptShown) {
  const std::string dir = fresh_user_dir("rating");
  EXPECT_FALSE(make_full_world()->grid().onboarding.rating_popup_shown());
  std::ofstream(dir + "rating_popup_shown.save") << "1";
  EXPECT_TRUE(make_full_world()->grid().onboarding.rating_popup_shown());
}

TEST(FrameLoop, PausedStillEditsCountsAndUploads) {
  fresh_user_dir("paused");
  auto w = make_full_world();
  GranulGrid& g = w->grid();
  g.is_paused = true;
  g.render._add_spark(40.0f, 40.0f, 5.0f, 0.0f, Color{1, 0, 0, 1}, 1.0f);
  for (int i = 0; i < 12; ++i) g._explosion_queue.push_back({5 + i, 150, 3, "explosion", 0});
  const long uploads = dynamic_cast<engine::HeadlessTexture&>(*RenderRig::state(g.render).cell_texture).uploads();
  const double play = g.onboarding.play_time_for_rating();
  w->app()->input().press(cell_point(g, 60, 30));
  w->step();
  EXPECT_EQ(g._get_cell(60, 30), 1);                          // the brush still paints
  EXPECT_EQ(g.render.frame_bytes()[(30 * g.grid_width + 60) * 4], 1);  // and the frame shows it
  EXPECT_EQ(g._explosion_queue.size(), 2u);                   // ten queued blasts per frame still go off
  EXPECT_GT(g.onboarding.play_time_for_rating(), play);
  w->app()->input().release();
  w->step(10);
  EXPECT_EQ(g._get_cell(60, 30), 1);                              // but nothing falls
  EXPECT_EQ(RenderRig::state(g.render).vs_x[0], 40.0f);           // sparks stand still
  EXPECT_EQ(g.render.frame_bytes()[(40 * g.grid_width + 40) * 4 + 2], 5);  // and stay drawn
  EXPECT_EQ(dynamic_cast<engine::HeadlessTexture&>(*RenderRig::state(g.render).cell_texture).uploads(), uploads + 11);
  g.is_paused = false;
  w->step(10);
  EXPECT_EQ(g._get_cell(60, 30), 0);  // now it falls
  EXPECT_GT(RenderRig::state(g.render).vs_x[0], 40.0f);
}

TEST(FrameLoop, VisibleWindowFollowsTheZoomedCamera) {
  fresh_user_dir("window");
  auto w = make_full_world();
  GranulGrid& g = w->grid();
  w->step();
  EXPECT_EQ(g.cam_min_x, 0);
  EXPECT_EQ(g.cam_max_x, g.grid_width);
  EXPECT_EQ(g.cam_min_y, 0);
  EXPECT_EQ(g.cam_max_y, g.dynamic_grid_height);
  g._zoom_camera(1.0);  // 2x about the centre (540, 764) of 1080 x 1528
  w->step();
  EXPECT_EQ(g.cam_min_x, 33);   // (540 - 270) / 8
  EXPECT_EQ(g.cam_max_x, 101);  // (540 + 270) / 8
  EXPECT_EQ(g.cam_min_y, 47);   // (764 - 382) / 8
  // The HUD covers the bottom 49 rows (392 pixels), so the lower half shrinks by them.
  EXPECT_EQ(g.dynamic_grid_height, 142);
  EXPECT_EQ(g.cam_max_y, 118);  // (764 + (764 - 392) / 2) / 8
  // With no interface rows the window reaches the bottom of the view.
  g.dynamic_grid_height = g.grid_height;
  w->step();
  EXPECT_EQ(g.cam_max_y, 143);  // (764 + 382) / 8
}

TEST(FrameLoop, RatingPromptTimerRunsToItsTime) {
  fresh_user_dir("rating_timer");
  auto w = make_full_world();
  w->grid().onboarding._set_play_time_for_rating(RATING_PROMPT_SECONDS - 0.02);
  w->step();
  EXPECT_FALSE(w->grid().onboarding.rating_popup_shown());
  w->step();
  EXPECT_TRUE(w->grid().onboarding.rating_popup_shown());
}

TEST(FrameLoop, ResizedWindowRecentresTheCamera) {
  fresh_user_dir("resize");
  auto w = make_full_world();
  w->app()->resize_headless(1080, 1200);
  w->step();
  EXPECT_FLOAT_EQ(w->grid().sim_camera->position.y, 600.0f);
  EXPECT_EQ(w->grid().grid_height, 191);  // the grid keeps its size until the scene reloads
}

TEST(FrameLoop, LanguageFromTheSystemUnlessTheSettingsSayOtherwise) {
  struct Case {
    const char* locale;
    const char* settings;  // tools_settings.json, or null
    const char* language;
  };
  const Case cases[] = {
      {"fr_FR.UTF-8", nullptr, "fr"},
      {"pt_BR.UTF-8", nullptr, "pt"},
      {"ja_JP.UTF-8", nullptr, "en"},
      {"ja_JP.UTF-8", R"({"current_language": "de"})", "de"},
      {"es_ES.UTF-8", R"({"current_language": "klingon"})", "es"},
  };
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old ? old : "";
  for (const Case& c : cases) {
    const std::string dir = fresh_user_dir("language");
    if (c.settings) std::ofstream(dir + "tools_settings.json") << c.settings;
    setenv("LC_ALL", c.locale, 1);
    auto w = make_full_world();
    EXPECT_EQ(w->grid().current_language, c.language) << c.locale;
  }
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(FrameLoop, SceneReloadRunsTheStartUpAgainOnAFreshWorld) {
  fresh_user_dir("reload");
  auto w = make_full_world();
  w->grid()._set_cell(10, 10, 1);
  w->step(5);
  w->app()->reload_scene();
  w->step();
  EXPECT_EQ(w->grid()._frame_count, 0);   // a fresh world
  EXPECT_FALSE(w->grid().is_grid_ready);  // the 0.2 s wait again
  w->step(14);
  EXPECT_TRUE(w->grid().is_grid_ready);
  EXPECT_EQ(count_nonzero(w->grid()), 0);
  w->app()->resize_headless(1080, 1400);  // the old world's listener is gone with it
  w->step();
  EXPECT_FLOAT_EQ(w->grid().sim_camera->position.y, 700.0f);
}

TEST(FrameLoop, QueuedBlastsGoOffBeforeThePointerAndTheStepAfterIt) {
  fresh_user_dir("order");
  auto w = make_full_world();
  GranulGrid& g = w->grid();
  g._set_brush_radius(0);
  // Paused: the queued blast clears its disc first, then the brush paints into it.
  g.is_paused = true;
  g._set_cell(62, 30, 30);
  g._explosion_queue.push_back({60, 30, 6, "explosion", 0});
  w->app()->input().press(cell_point(g, 60, 30));
  w->step();
  EXPECT_TRUE(g._explosion_queue.empty());
  EXPECT_EQ(g._get_cell(62, 30), 0);  // the blast went off
  EXPECT_EQ(g._get_cell(60, 30), 1);  // and the brush came after it
  w->app()->input().release();
  w->step();
  // Running: the grain painted this frame has already fallen one row when the frame is uploaded.
  g.is_paused = false;
  for (auto& c : g.cells) c = 0;
  w->app()->input().press(cell_point(g, 70, 20));
  w->step();
  EXPECT_EQ(g._get_cell(70, 20), 0);
  EXPECT_EQ(g._get_cell(70, 21), 1);
  EXPECT_EQ(g.render.frame_bytes()[(21 * g.grid_width + 70) * 4], 1);
  w->app()->input().release();
  w->step();
}
