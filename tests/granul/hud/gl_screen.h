#pragma once
// A game on an offscreen GL context, its panels tapped open and its picture read back: shared by
// the layout tests and the tool that draws every panel for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "gl_main_scene.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"

namespace gl_screen {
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
    g = run_main_scene(*app, pool, 7);
    if (!g) return false;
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
inline constexpr Orientation ORIENTATIONS[] = {{"portrait", 540, 960}, {"landscape", 960, 540}};
inline const char* const CATEGORY_BUTTONS[] = {"ToolsBtn", "LabBtn", "DisasterBtn", "NPCBtn", "PaintBtn", "MusicBtn"};
}  // namespace gl_screen
