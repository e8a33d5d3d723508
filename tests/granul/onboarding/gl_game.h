#pragma once
// A first-run or returning game on an offscreen GL context, its controls tapped and its picture
// read back: shared by the onboarding GL tests and the tool that draws them for the docs.
#include <gtest/gtest.h>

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
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"

namespace gl_game {
// A windowed game on an offscreen GL context, 540 x 960 window pixels (1080 x 1920 logical).
struct GlGame {
  TempDataDir data;
  engine::WorkerPool pool{2};
  std::unique_ptr<engine::App> app;
  GranulGrid* g = nullptr;

  bool start(bool first_run) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!first_run) engine::io::write_data_file("welcome_shown.save", "shown");
    engine::AppOptions ao;
    ao.window_width = 540;
    ao.window_height = 960;
    app = std::make_unique<engine::App>(ao);
    if (!app->start()) return false;
    g = run_main_scene(*app, pool, 7);
    if (!g) return false;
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
    app->run(2);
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
}  // namespace gl_game
