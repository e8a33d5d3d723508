// Pictures of the first-run screens and the thank-you popup for the docs, drawn by the real GL
// backend (offscreen):
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='GlOnboardingPictures*'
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
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/onboarding/onboarding.h"
#include "gl_game.h"
#include "granul/hud/hud.h"

namespace {

// parent_path() drops the last component of GRANUL_ASSET_DIR, so docs is looked for beside the
// asset folder. The macro must not end in a slash: parent_path() would then remove just the slash,
// and docs would be sought inside the asset folder.
std::string docs(const std::string& name) {
  return (std::filesystem::path(GRANUL_ASSET_DIR).parent_path() / "docs" / name).string();
}
}  // namespace

TEST(GlOnboardingPictures, WelcomeTourAndThankYou) {
  GlGame game;
  // A machine that cannot start the GL game skips the test here instead of failing it.
  if (!game.start(GlStart{.first_run = true})) GTEST_SKIP() << "no GL context here";
  GranulGrid& g = *game.g;
  paint_demo_scene(g);
  game.app->run(40);
  // ASSERT ends the test if the overlay is missing, because the tap below needs it. The picture
  // checks use EXPECT, so a failed write still lets the later screens be drawn.
  ASSERT_NE(g.hud.ui_root()->find("WelcomeOverlay"), nullptr);
  EXPECT_TRUE(engine::save_png(game.picture(), docs("onboarding_welcome.png")));
  game.tap("WelcomeCloseBtn");
  game.app->run(8 * 60);  // two seconds and three volleys of fireworks
  ASSERT_NE(g.hud.ui_root()->find("MainTutorialOverlay"), nullptr);
  game.tap("TutorialOkBtn");
  game.app->run(20);
  EXPECT_TRUE(engine::save_png(game.picture(), docs("onboarding_tour_step.png")));
  game.tap("TutorialSkipBtn");
  engine::io::write_data_file("creator_support.cfg",
                              "[creator_support]\nremaining_images=[2]\nremaining_messages=[0]\n");
  g.onboarding._show_thank_you_popup(false);
  game.app->run(30);
  EXPECT_TRUE(engine::save_png(game.picture(), docs("onboarding_thank_you.png")));
}
