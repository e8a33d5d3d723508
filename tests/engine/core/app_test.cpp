// The frame loop's pieces on the headless backend: timers, deferred calls, scene reload,
// draw layers, and the logical viewport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/timers.h"

// The timers are started out of order on purpose, so the log shows due time deciding the order
// rather than the order of the calls.
TEST(Timers, FireOnceInDueOrderAndCanBeCancelled) {
  engine::Timers t;
  std::vector<std::string> log;
  t.start(0.3, [&] { log.push_back("c"); });
  t.start(0.1, [&] { log.push_back("a"); });
  // Shares its 0.2 s due time with "b", so cancelling must go by id and leave the other timer
  // alone. A second cancel of the same id reports false.
  const auto id = t.start(0.2, [&] { log.push_back("never"); });
  t.start(0.2, [&] { log.push_back("b"); });
  EXPECT_TRUE(t.cancel(id));
  EXPECT_FALSE(t.cancel(id));
  t.advance(0.05);
  EXPECT_TRUE(log.empty());
  // Brings the total to 0.55 s, past all three due times in one step. A long frame must still fire
  // the timers sorted by due time.
  t.advance(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  t.advance(1.0);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(t.pending(), 0u);
}

TEST(Timers, TimerStartedByATimerWaitsForTheNextAdvance) {
  engine::Timers t;
  int runs = 0;
  t.start(0.0, [&] {
    ++runs;
    // The inner timer is due at once, but it must wait for the next advance. Otherwise a
    // zero-delay timer that restarts itself would keep a single advance from ever ending.
    t.start(0.0, [&] { ++runs; });
  });
  t.advance(0.01);
  EXPECT_EQ(runs, 1);
  t.advance(0.01);
  EXPECT_EQ(runs, 2);
}

TEST(Timers, AnimationStepsToOneThenFinishes) {
  engine::Timers t;
  std::vector<double> steps;
  bool done = false;
  t.animate(
      0.4, [&](double p) { steps.push_back(p); }, [&] { done = true; });
  // Steps of 0.1 over 0.4 s give 0.25, 0.5, 0.75 and 1.0. The fifth advance finds the animation
  // finished and must not call the step again.
  for (int i = 0; i < 5; ++i) t.advance(0.1);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_NEAR(steps[0], 0.25, 1e-9);
  EXPECT_NEAR(steps[3], 1.0, 1e-9);
  EXPECT_TRUE(done);
}

TEST(Viewport, ShorterSideIsAlways1080LogicalPixels) {
  struct Case {
    int w, h;
    float lw, lh, scale;
  };
  // The scale is screen pixels per logical pixel: 540x960 has a shorter side of 540, so 540 / 1080
  // = 0.5. A zero or negative size counts as one pixel, which avoids a division by zero. 10000x100
  // would be 108000 logical pixels wide, but the width stops at 4 x 1080 = 4320.
  const Case cases[] = {
      {1080, 1920, 1080, 1920, 1.0f}, {540, 960, 1080, 1920, 0.5f},     {1920, 1080, 1920, 1080, 1.0f},
      {2160, 2160, 1080, 1080, 2.0f}, {0, -5, 1080, 1080, 1.0f / 1080}, {10000, 100, 4320, 1080, 100.0f / 1080},
  };
  for (const Case& c : cases) {
    const engine::ViewportFit f = engine::fit_viewport(c.w, c.h);
    EXPECT_FLOAT_EQ(f.logical.x, c.lw) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(f.logical.y, c.lh) << c.w << "x" << c.h;
    EXPECT_NEAR(f.scale, c.scale, 1e-6) << c.w << "x" << c.h;
    EXPECT_GE(f.x, 0);
    EXPECT_GE(f.y, 0);
  }
  // Beyond 4:1 the picture is letterboxed, centred.
  const engine::ViewportFit wide = engine::fit_viewport(10000, 100);
  // The full height of 100 is kept and the width is limited to 4 x 100 = 400. The bars share the
  // rest equally: (10000 - 400) / 2 = 4800.
  EXPECT_EQ(wide.h, 100);
  EXPECT_EQ(wide.w, 400);
  EXPECT_EQ(wide.x, 4800);
}

namespace {
// Logs its name when drawn, so a test can read the draw order of a whole tree. `order` is borrowed
// and may stay null; the vector it points to has to outlive the drawing.
struct CountingNode : engine::Node {
  using engine::Node::Node;
  int processed = 0, drawn = 0;
  std::vector<std::string>* order = nullptr;
  void process(double) override { ++processed; }
  void draw(engine::Canvas&) override {
    ++drawn;
    if (order) order->push_back(name());
  }
};
}  // namespace

TEST(App, HeadlessFramesRunTimersDeferredCallsAndLayersInOrder) {
  engine::AppOptions o;
  o.headless = true;
  engine::App app(o);
  ASSERT_TRUE(app.start());
  EXPECT_EQ(app.viewport_size().x, 1080.0f);
  EXPECT_EQ(app.viewport_size().y, 1920.0f);
  std::vector<std::string> log;
  // The nodes are added in an order that differs from the expected draw order only where a flag
  // asks for it, so each flag's effect shows in the log.
  app.set_scene_factory([&](engine::App&) {
    auto root = std::make_unique<CountingNode>("root");
    root->order = &log;
    auto* world = root->add<CountingNode>("world");
    world->order = &log;
    auto* behind = world->add<CountingNode>("display");
    behind->order = &log;
    // Puts this child before its parent, which is why "display" comes ahead of "world" in the log.
    behind->show_behind_parent = true;
    auto* ui = root->add<CountingNode>("ui");
    ui->order = &log;
    ui->screen_space = true;
    auto* curtain = root->add<CountingNode>("curtain");
    curtain->order = &log;
    curtain->above_interface = true;
    return root;
  });
  app.add_draw_layer([&](engine::Canvas&) { log.push_back("layer"); });
  // One and a half frames: not yet due in the first frame, due in the second. That keeps "timer"
  // out of the first log.
  app.start_timer(1.5 / 60.0, [&] { log.push_back("timer"); });
  app.call_deferred([&] { log.push_back("deferred"); });
  app.frame(1.0 / 60.0);
  // Draw layers come after the screen-space interface but below nodes marked `above_interface`.
  // Deferred calls run once the drawing is done, so they can change the scene without disturbing
  // the frame.
  EXPECT_EQ(log, (std::vector<std::string>{"root", "display", "world", "ui", "layer", "curtain", "deferred"}));
  log.clear();
  app.frame(1.0 / 60.0);
  EXPECT_EQ(log.front(), "timer");  // timers run before the scene
  EXPECT_EQ(app.clock().frames_drawn(), 2);
  EXPECT_NEAR(app.time(), 2.0 / 60.0, 1e-12);
}

TEST(App, SceneReloadHappensAtTheEndOfTheFrameAndDropsTimers) {
  engine::AppOptions o;
  o.headless = true;
  engine::App app(o);
  int built = 0, fired = 0;
  app.set_scene_factory([&](engine::App&) {
    ++built;
    return std::make_unique<engine::Node>("root");
  });
  // Kept to show that the reload request itself replaces nothing. The pointer must not be used
  // after the next frame, when the old tree gives way to the new one.
  engine::Node* first = app.scene();
  app.start_timer(0.5, [&] { ++fired; });
  app.reload_scene();
  EXPECT_EQ(app.scene(), first);
  app.frame(1.0 / 60.0);
  EXPECT_EQ(built, 2);
  // About one second of frames, well past the 0.5 s delay. The timer would have fired if it had
  // survived the reload, possibly with captures into the old scene.
  for (int i = 0; i < 60; ++i) app.frame(1.0 / 60.0);
  EXPECT_EQ(fired, 0);
}

TEST(App, HeadlessResizeTellsTheListeners) {
  engine::AppOptions o;
  o.headless = true;
  engine::App app(o);
  app.start();
  int told = 0;
  // One resize and one frame must give exactly one call. The second resize comes after the
  // removal, so the count stays at 1.
  const int id = app.add_resize_listener([&] { ++told; });
  app.resize_headless(1920, 1080);
  app.frame(1.0 / 60.0);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(app.viewport_size().x, 1920.0f);
  app.remove_resize_listener(id);
  app.resize_headless(1080, 1920);
  app.frame(1.0 / 60.0);
  EXPECT_EQ(told, 1);
}

TEST(NodeTree, FindsByNameAndPathAndRemoves) {
  engine::Node root("GranulMain");
  auto* ui = root.add<engine::Node>("UI");
  auto* controls = ui->add<engine::Node>("Controls");
  EXPECT_EQ(root.find("UI"), ui);
  EXPECT_EQ(root.find("UI/Controls"), controls);
  EXPECT_EQ(root.find("UI/Missing"), nullptr);
  // An empty path names nothing; it does not stand for the root.
  EXPECT_EQ(root.find(""), nullptr);
  // Searches below the direct children, whereas `find` needs the path "UI/Controls" to reach the
  // same node.
  EXPECT_EQ(root.find_descendant("Controls"), controls);
  EXPECT_EQ(controls->parent(), ui);
  // Ownership moves to `taken`, which keeps the detached subtree alive. The later uses of `ui` and
  // `controls` depend on that.
  auto taken = root.remove_child(ui);
  EXPECT_EQ(taken.get(), ui);
  EXPECT_EQ(ui->parent(), nullptr);
  EXPECT_EQ(root.find("UI"), nullptr);
  EXPECT_EQ(root.remove_child(controls), nullptr);  // not a direct child
}
