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
    SceneOptions so;
    so.pool = &pool;
    so.seeded = true;
    so.seed = 5;
    app->set_scene_factory([so](engine::App& a) { return build_main_scene(a, so); });
    app->run(30);
    GranulWorldNode* node = find_world_node(app->scene());
    if (!node || !node->grid().is_grid_ready) return false;
    g = &node->grid();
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
