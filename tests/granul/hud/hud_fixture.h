#pragma once
// A bare world with its HUD built on a 1080 × 1920 screen (135 × 240 cells), its data files in a
// temporary folder, and a finger that presses controls by name.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/temp_data_dir.h"
#include "engine/ui/widgets.h"
#include "granul/hud/hud.h"
#include "world_fixture.h"

struct HudFixture : ::testing::Test {
  TempDataDir data;
  std::unique_ptr<HeadlessWorld> w;
  GranulGrid* g = nullptr;

  void SetUp() override { build(135, 240); }

  void build(int width, int height, const std::string& language = "en") {
    w = make_world(width, height);
    g = &w->grid();
    g->current_language = language;
    g->hud._refresh_ui_text();
    g->_setup_main_ui_containers();
  }

  engine::ui::Control* find(const std::string& name) {
    g->hud.ui_tree()->layout();
    return g->hud.ui_tree()->find(name);
  }

  // Scrolls every scroll area above the control so its centre can be pressed.
  void reveal(engine::ui::Control* c) {
    for (auto* p = c->parent(); p; p = p->parent()) {
      if (!p->is_scroll_area()) continue;
      auto* sa = static_cast<engine::ui::ScrollArea*>(p);
      g->hud.ui_tree()->layout();
      engine::Rect cr = c->global_rect(), ar = sa->global_rect();
      float k = sa->global_xform().s.y;
      if (cr.y < ar.y || cr.y + cr.h > ar.y + ar.h) {
        sa->set_scroll({sa->scroll.x, sa->scroll.y + (cr.y - ar.y) / k - 10});
      }
      float kx = sa->global_xform().s.x;
      if (cr.x < ar.x || cr.x + cr.w > ar.x + ar.w)
        sa->set_scroll({sa->scroll.x + (cr.x - ar.x) / kx - 10, sa->scroll.y});
    }
    g->hud.ui_tree()->layout();
  }

  engine::Vec2 centre_of(engine::ui::Control* c) {
    reveal(c);
    engine::Rect r = c->global_rect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  // One frame of the world's pointer handling, as the frame loop runs it.
  void frame() {
    g->_handle_pointer_input();
    g->_input().end_frame();
    g->_process_interface(1.0 / 60);
  }

  // Frames of the interface (and the end-of-frame work) for the given time.
  void advance(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
      g->_process_interface(1.0 / 60);
      g->hud.ui_tree()->layout();
      g->main_thread_queue.run_pending();
    }
  }

  // Press and release at a point, one frame each, through the same input the window feeds.
  void tap_at(engine::Vec2 p) {
    auto& in = g->_input();
    in.move(p);
    in.press(p);
    frame();
    in.release(p);
    frame();
    frame();
  }

  void tap(const std::string& name) {
    auto* c = find(name);
    ASSERT_NE(c, nullptr) << name;
    tap_at(centre_of(c));
  }

  bool shown(engine::ui::Control* c) { return engine::ui::control_alive(c) && c->is_visible_in_tree(); }

  engine::ui::Button* registered_button(const std::string& key) {
    return dynamic_cast<engine::ui::Button*>(g->hud._ui(key));
  }

  static bool lit_blue(engine::ui::Button* b) {
    return b && b->style_normal.bg == engine::Rgba{0.2f, 0.5f, 1.0f, 1.0f};
  }
};
