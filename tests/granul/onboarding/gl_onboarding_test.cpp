// The first-run screens and the thank-you popup through the real GL backend (offscreen).
// The pictures of them in docs/ are made by tools/pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "engine/ui/widgets.h"
#include "gl_game.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/onboarding.h"

namespace {

float hue_of(const std::uint8_t* p) {
  const float r = p[0] / 255.0f, gg = p[1] / 255.0f, b = p[2] / 255.0f;
  const float mx = std::max({r, gg, b}), mn = std::min({r, gg, b});
  if (mx - mn < 1e-3f) return -1;
  float h = mx == r ? (gg - b) / (mx - mn) : mx == gg ? 2 + (b - r) / (mx - mn) : 4 + (r - gg) / (mx - mn);
  h /= 6;
  return h < 0 ? h + 1 : h;
}
}  // namespace

TEST(GlOnboarding, TheThankYouFrameGlowsInHuesThatTurnAroundThePanel) {
  GlGame game;
  if (!game.start(GlStart{.first_run = false})) GTEST_SKIP() << "no OpenGL 3.3 context under SDL_VIDEODRIVER=offscreen";
  GranulGrid& g = *game.g;
  g.is_paused = true;
  std::fill(g.cells.begin(), g.cells.end(), 0);  // a plain dark world behind the popup
  g.onboarding._show_thank_you_popup(true);
  game.app->run(3);
  const engine::Rect panel = g.hud.ui_tree()->find("ThankYouPanel")->global_rect();
  const engine::Image img = game.picture();
  ASSERT_EQ(img.width, 540);
  const float k = img.width / g._viewport_size().x;  // image pixels per logical pixel
  const float s = static_cast<float>(g.hud._get_ui_scale());
  auto px = [&](float x, float y) { return img.at(static_cast<int>(x * k), static_cast<int>(y * k)); };
  // Just outside the panel's top and left edges the glow shows; far outside it does not.
  const float mid_x = panel.x + panel.w / 2, mid_y = panel.y + panel.h / 2;
  const std::uint8_t* above = px(mid_x, panel.y - 8 * s);
  const std::uint8_t* left = px(panel.x - 8 * s, mid_y);
  const std::uint8_t* far = px(mid_x, panel.y - 80 * s);
  const std::uint8_t* far_ref = px(5, 5);
  EXPECT_GT(above[0] + above[1] + above[2], far[0] + far[1] + far[2] + 30);
  EXPECT_GT(left[0] + left[1] + left[2], far[0] + far[1] + far[2] + 30);
  EXPECT_NEAR(far[0], far_ref[0], 3) << "the glow ends before 72 s";
  const float h_above = hue_of(above), h_left = hue_of(left);
  ASSERT_GE(h_above, 0);
  ASSERT_GE(h_left, 0);
  // A quarter turn around the centre is a quarter of the colour wheel.
  float d = std::fabs(h_above - h_left);
  d = std::min(d, 1 - d);
  EXPECT_NEAR(d, 0.25f, 0.08f);
  // The centre of the panel is its own dark background, not the glow.
  const std::uint8_t* inside = px(panel.x + 30 * s, mid_y);
  EXPECT_LT(inside[0] + inside[1] + inside[2], 120);
}
