// A file dropped on the window reaches the app's drop listener by its path (a real SDL window
// under the offscreen driver, so the event goes through SDL's own queue).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/app.h"

TEST(GlAppDrop, AFileDroppedOnTheWindowReachesTheListener) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::AppOptions o;
  o.window_width = 200;
  o.window_height = 300;
  engine::App app(o);
  ASSERT_TRUE(app.start()) << "no OpenGL 3.3 context under SDL_VIDEODRIVER=offscreen";
  std::vector<std::string> dropped;
  app.set_file_drop_listener([&](const std::string& path) { dropped.push_back(path); });
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.file = SDL_strdup("/tmp/castle world.granul");  // SDL hands it over; the app frees it
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  app.frame(1.0 / 60.0);
  EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/castle world.granul"}));
}
