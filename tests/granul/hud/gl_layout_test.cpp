// The HUD and its panels drawn by the real GL backend (offscreen) in both orientations: the world
// keeps its share of the screen and every panel stands between the top and the HUD.
// Pictures of every panel in both orientations, for a look by eye, are made by the pictures tool
// (tools/pictures/layout_pictures.cpp).
#include <gtest/gtest.h>

#include "gl_screen.h"
#include "granul/hud/hud.h"
#include "granul/sim/material_ids.h"

using namespace gl_screen;

// The picture itself: a world full of stone reaches down to the HUD, which starts where the
// layout says; in landscape that leaves the world at least 70 % of the height.
TEST(GlLayout, TheWorldReachesDownToAShortHudInBothOrientations) {
  for (const Orientation& o : ORIENTATIONS) {
    GlScreen screen;
    if (!screen.start(o.width, o.height)) GTEST_SKIP() << "no OpenGL 3.3 context under SDL_VIDEODRIVER=offscreen";
    GranulGrid& g = *screen.g;
    g.is_paused = true;
    for (int y = 0; y < g.dynamic_grid_height; ++y)
      for (int x = 0; x < g.grid_width; ++x) g._set_cell(x, y, mat::STONE);
    screen.app->run(2);
    const engine::Image img = screen.picture();
    ASSERT_EQ(img.width, o.width);
    const float k = img.width / g._viewport_size().x;  // image pixels per logical pixel
    const float hud_top = g._viewport_size().y - static_cast<float>(g.hud.cached_hud_height());
    const bool landscape = o.width > o.height;
    if (landscape) {
      EXPECT_GE(hud_top / g._viewport_size().y, 0.70f);
    }
    // Stone is drawn in its three texture colours.
    const Color stones[] = {g.mat_colors_1[mat::STONE], g.mat_colors_2[mat::STONE], g.mat_colors_3[mat::STONE]};
    auto is_stone = [&](int x, float logical_y) {
      const std::uint8_t* p = img.at(x, static_cast<int>(logical_y * k));
      for (const Color& c : stones)
        if (std::abs(p[0] - c.r * 255) < 12 && std::abs(p[1] - c.g * 255) < 12 && std::abs(p[2] - c.b * 255) < 12)
          return true;
      return false;
    };
    int stone_above = 0, stone_below = 0;
    for (int x = 2; x < img.width; x += 16) {
      stone_above += is_stone(x, hud_top - 6);
      stone_below += is_stone(x, hud_top + 6);
    }
    const int columns = (img.width - 2 + 15) / 16;
    EXPECT_GT(stone_above, columns * 8 / 10) << o.name << ": the world ends above the HUD";
    EXPECT_EQ(stone_below, 0) << o.name << ": the HUD starts at " << hud_top;
  }
}
