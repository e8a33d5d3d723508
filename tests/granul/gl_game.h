#pragma once
// A game on an offscreen GL context, its controls tapped and its picture read back: shared by
// the GL tests and the pictures tool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "engine/ui/widgets.h"
#include "gl_main_scene.h"
#include "granul/game/granul_main.h"
#include "granul/hud/hud.h"

// Who starts the game: a first run shows the welcome; a returning player may have seen the tour.
struct GlStart {
  int width = 540, height = 960;  // window pixels (the interface lays out twice as many points)
  bool first_run = false;
  bool tour_seen = false;
  std::uint64_t seed = 7;
  int frames_after_tap = 2;  // frames run after a tap's release
};

struct GlGame {
  TempDataDir data;
  engine::WorkerPool pool{2};
  std::unique_ptr<engine::App> app;
  GranulGrid* g = nullptr;
  GlStart how;

  bool start(const GlStart& start) {
    how = start;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!how.first_run) engine::io::write_data_file("welcome_shown.save", "shown");
    if (how.tour_seen) engine::io::write_data_file("main_tutorial_shown.save", "shown");
    engine::AppOptions ao;
    ao.window_width = how.width;
    ao.window_height = how.height;
    app = std::make_unique<engine::App>(ao);
    if (!app->start()) return false;
    g = run_main_scene(*app, pool, how.seed);
    return g != nullptr;
  }
  void tap(const std::string& name) {
    g->hud.ui_tree()->layout();
    engine::ui::Control* c = g->hud.ui_tree()->find(name);
    ASSERT_NE(c, nullptr) << name;
    const engine::Rect r = c->global_rect();
    const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    app->input().move(p);
    app->input().press(p);
    app->run(1);
    app->input().release(p);
    app->run(how.frames_after_tap);
  }
  engine::Image picture() {
    engine::Image img;
    app->request_screenshot([&](const engine::Image& i) { img = i; });
    app->run(1);
    return img;
  }
  ~GlGame() {
    app.reset();  // the world and its GL textures go while the data folder is still there
  }
};
