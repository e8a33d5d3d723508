// Pictures of every panel in both orientations, the French save panel and a driven NPC's control
// view, for a look by eye at the layout (into $GRANUL_PICTURES, or the temporary folder):
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='GlLayoutPictures*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "granul/npc/people.h"
#include "granul/sim/material_ids.h"
#include "hud/gl_screen.h"
#include "granul/persistence/saves.h"

using namespace gl_screen;

TEST(GlLayoutPictures, EveryPanelInBothOrientations) {
  const char* env = std::getenv("GRANUL_PICTURES");
  const std::string dir = env ? env : std::filesystem::temp_directory_path().string();
  for (const Orientation& o : ORIENTATIONS) {
    for (const char* button : CATEGORY_BUTTONS) {
      GlScreen screen;
      if (!screen.start(o.width, o.height)) GTEST_SKIP() << "no GL context here";
      screen.tap(button);
      const std::string file = std::string(o.name) + "_" + button + ".png";
      EXPECT_TRUE(engine::save_png(screen.picture(), dir + "/" + file)) << dir;
    }
    // The save panel in French, whose words are the longest on the cards.
    {
      GlScreen screen;
      if (!screen.start(o.width, o.height)) GTEST_SKIP() << "no GL context here";
      screen.g->current_language = "fr";
      screen.g->hud._refresh_ui_text();
      screen.g->_setup_main_ui_containers();
      screen.g->_save_to_slot(2, "Une tour au bord de la mer");
      screen.g->saves._wait_for_writer();
      screen.g->_setup_save_ui();
      screen.app->run(5);
      EXPECT_TRUE(engine::save_png(screen.picture(), dir + "/" + o.name + "_save_fr.png")) << dir;
    }
    // The control view of a driven NPC.
    GlScreen screen;
    if (!screen.start(o.width, o.height)) GTEST_SKIP() << "no GL context here";
    screen.g->_place_npc(40, 20);
    ASSERT_FALSE(screen.g->people._npcs().empty());
    screen.g->_take_control_of(screen.g->people._npcs().back());
    screen.app->run(5);
    EXPECT_TRUE(engine::save_png(screen.picture(), dir + "/" + o.name + "_control_view.png")) << dir;
  }
}
