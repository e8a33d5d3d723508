#pragma once
// A game on an offscreen GL context and its picture read back: shared by the disaster GL tests
// and the tool that draws the disasters for the docs.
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

namespace gl_world {
struct GlWorld {
  TempDataDir data;
  std::unique_ptr<engine::App> app;
  engine::WorkerPool pool{2};
  GranulGrid* g = nullptr;

  bool start(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::AppOptions ao;
    ao.window_width = width;
    ao.window_height = height;
    app = std::make_unique<engine::App>(ao);
    if (!app->start()) return false;
    g = run_main_scene(*app, pool, 5);
    if (!g) return false;
    return true;
  }
  engine::Image shot() {
    engine::Image img;
    app->request_screenshot([&](const engine::Image& i) { img = i; });
    app->run(1);
    return img;
  }
};
}  // namespace gl_world
