// Sharing in the running game: the save panel's buttons, the clip encoded while the world runs
// on, the question before a world replaces the player's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/temp_data_dir.h"
#include "engine/ui/widgets.h"
#include "granul/game/headless_world.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/share/share.h"
#include "test_temp_dirs.h"
#include "world_fixture.h"

using namespace engine::ui;

namespace {
// Drives sharing in a fully started world without a window, by pressing buttons found by name in
// the interface tree. One test makes a clip while the world keeps stepping; the other writes a
// world file, then opens it over a different world, refusing first and accepting after. The output
// folders are set through environment variables, which each test must unset again because they
// belong to the whole process.
struct ShareInGame : ::testing::Test {
  // Declared before the world, so the temporary folder exists when the world starts and is removed
  // only after the world is gone.
  TempDataDir data;
  std::unique_ptr<HeadlessWorld> w = [] {
    mark_returning_player();
    WorldOptions o;
    o.full_startup = true;
    o.threads = 1;
    return std::make_unique<HeadlessWorld>(o);
  }();
  GranulGrid& g = w->grid();

  void press(const std::string& name) {
    g.hud.ui_tree()->layout();
    auto* b = dynamic_cast<Button*>(g.hud.ui_tree()->find(name));
    ASSERT_NE(b, nullptr) << name;
    b->press();
    // Runs after press() has returned, because a handler may free the very dialog that holds its
    // button.
    flush_freed_controls();
  }
};
}  // namespace

TEST_F(ShareInGame, TheClipButtonShowsProgressWhileTheWorldRunsThenSaysWhereTheClipIs) {
  const auto pictures = test_temp_dir("share_game_pictures");
  ASSERT_EQ(setenv("XDG_PICTURES_DIR", pictures.c_str(), 1), 0);
  g._draw_circle(40, 20, 6, 1);  // sand that falls while the clip is made
  w->step(90);
  EXPECT_EQ(g.share._clip_recorder().size(), 30u);  // every third frame of 90
  g._setup_save_ui();
  press("ShareClipBtn");
  // Without this the loop below could end at once and show nothing about the world running on.
  ASSERT_TRUE(g.share._clip_on_its_way());
  EXPECT_TRUE(g.share._share_progress_bar());  // the progress bar is up
  const int frames_before = g._frame_count;
  // At most 3000 steps, so an encoding that never ends fails the next assertion instead of hanging
  // the test.
  for (int i = 0; i < 3000 && g.share._clip_on_its_way(); ++i) w->step(1);
  unsetenv("XDG_PICTURES_DIR");
  ASSERT_FALSE(g.share._clip_on_its_way());
  EXPECT_GT(g._frame_count, frames_before);  // the world was not held
  ASSERT_FALSE(g.share._last_share_output().empty()) << g.share._share_message();
  EXPECT_TRUE(std::filesystem::is_regular_file(g.share._last_share_output()));
  EXPECT_EQ(std::filesystem::path(g.share._last_share_output()).parent_path(), pictures);
  g.hud.ui_tree()->layout();
  auto* notice = dynamic_cast<Label*>(g.hud.ui_tree()->find("ShareNoticeText"));
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(notice->text.find(g.share._last_share_output()), std::string::npos);
  EXPECT_FALSE(g.share._share_progress_bar());
}

TEST_F(ShareInGame, TheWorldButtonWritesAFileThatTheDialogThenAsksBeforeOpening) {
  const auto docs = test_temp_dir("share_game_docs");
  ASSERT_EQ(setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1), 0);
  g._draw_circle(30, 30, 4, 2);
  w->step(2);
  g._setup_save_ui();
  press("ShareWorldBtn");
  unsetenv("XDG_DOCUMENTS_DIR");
  const std::string file = g.share._last_share_output();
  ASSERT_EQ(std::filesystem::path(file).parent_path(), docs);
  EXPECT_EQ(std::filesystem::path(file).extension(), ".granul");
  // Taken before the world is cleared; this is what opening the file must bring back.
  const auto exported = g.cells;

  g._clear_all();
  g._draw_circle(10, 10, 3, 1);
  w->step(1);
  // Taken after the step, since the sand may have moved in it. No step follows, so later
  // differences come from the import or the undo.
  const auto mine = g.cells;
  // True here means the file was taken up, not that the world was replaced: the dialog still has
  // to be answered.
  ASSERT_TRUE(g.share._import_world_path(file));
  EXPECT_NE(g.hud.ui_tree()->find("ImportDialog"), nullptr);
  press("ImportNo");
  EXPECT_EQ(g.cells, mine);
  ASSERT_TRUE(g.share._import_world_path(file));
  press("ImportYes");
  EXPECT_EQ(g.hud.ui_tree()->find("ImportDialog"), nullptr);
  EXPECT_EQ(g.cells, exported);
  // One undo is enough to bring back the player's world after the import.
  g.history.undo_history();
  EXPECT_EQ(g.cells, mine);
}
