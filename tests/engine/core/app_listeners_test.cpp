// What the services beside the scene get from the app: every frame's time, and the moves to
// the background and back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/app.h"

// Covers the order inside a frame as well as delivery. Once a listener is removed, two further
// frames leave the count at three.
TEST(AppListeners, FrameListenersSeeEveryFrameAfterItsTimers) {
  engine::AppOptions o;
  o.headless = true;
  engine::App app(o);
  ASSERT_TRUE(app.start());
  std::vector<double> seen;
  bool timer_ran_first = false;
  // The 0.01 s delay is shorter than one 1/60 s frame, so the timer is due in the first frame. It
  // finds `seen` empty only if timers run before frame listeners.
  app.start_timer(0.01, [&] { timer_ran_first = seen.empty(); });
  const int id = app.add_frame_listener([&](double dt) { seen.push_back(dt); });
  app.run(3);
  EXPECT_EQ(seen, (std::vector<double>{1.0 / 60, 1.0 / 60, 1.0 / 60}));
  EXPECT_TRUE(timer_ran_first);
  app.remove_frame_listener(id);
  app.run(2);
  EXPECT_EQ(seen.size(), 3u);
}

TEST(AppListeners, LifecycleListenersHearTheBackgroundAndTheForeground) {
  engine::AppOptions o;
  o.headless = true;
  engine::App app(o);
  std::vector<bool> heard;
  const int id = app.add_lifecycle_listener([&](bool background) { heard.push_back(background); });
  app.notify_lifecycle(true);
  app.notify_lifecycle(false);
  app.remove_lifecycle_listener(id);
  // Sent after the removal, so it must add nothing to `heard`.
  app.notify_lifecycle(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}
