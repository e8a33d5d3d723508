// A world file dropped on the game's window, as the desktop hands it over: through SDL's own
// queue to the game's opener, which asks before it replaces what the player has built.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>

#include "gl_game.h"
#include "granul/game/command_line.h"
#include "granul/hud/hud.h"
#include "granul/share/share.h"

namespace {
void drop(const std::string& path) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.file = SDL_strdup(path.c_str());  // SDL's to free, which the app does
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}
}  // namespace

TEST(GlWorldDrop, ADroppedWorldFileOpensInTheRunningGame) {
  GlGame game;
  if (!game.start(GlStart{})) GTEST_SKIP() << "no OpenGL 3.3 context under SDL_VIDEODRIVER=offscreen";
  install_world_openers(*game.app, "");
  GranulGrid& g = *game.g;
  g.is_paused = true;
  g._draw_circle(40, 40, 5, 1);
  const auto built = g.cells;
  const std::string path = game.data.file("a castle by the sea.granul").string();
  std::ofstream(path, std::ios::binary) << g._export_world_bytes();

  // Over an empty world it opens at once.
  g._clear_all();
  drop(path);
  game.app->run(2);
  EXPECT_EQ(g.cells, built);

  // Over the player's own it asks first, and "No" keeps theirs.
  g._clear_all();
  g._draw_circle(20, 20, 3, 2);
  const auto mine = g.cells;
  drop(path);
  game.app->run(2);
  ASSERT_NE(g.hud.ui_tree()->find("ImportDialog"), nullptr);
  game.tap("ImportNo");
  EXPECT_EQ(g.cells, mine);
  drop(path);
  game.app->run(2);
  game.tap("ImportYes");
  EXPECT_EQ(g.cells, built);

  // A file that is not a world changes nothing and says so.
  const std::string junk = game.data.file("notes.txt").string();
  std::ofstream(junk) << "not a world";
  g.share._show_share_notice("");  // forget the last line said
  drop(junk);
  game.app->run(2);
  EXPECT_EQ(g.cells, built);
  EXPECT_FALSE(g.share._share_message().empty());
}
