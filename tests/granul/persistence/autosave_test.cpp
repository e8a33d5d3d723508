// The autosave: the world kept when the game goes to the background or its window closes, and
// brought back by the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/ui/widgets.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/persistence/saves.h"
#include "persistence_fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> logged;
void keep_line(std::string_view line) { logged.emplace_back(line); }

std::unique_ptr<HeadlessWorld> start_game() {
  WorldOptions o;
  o.full_startup = true;
  o.screen_width = 540;
  o.screen_height = 960;
  auto w = std::make_unique<HeadlessWorld>(o);
  EXPECT_TRUE(w->grid().is_grid_ready);
  return w;
}

// Stone and wall never move, so the world is the same frames later.
void build_still_world(GranulGrid& g) {
  for (int y = g.dynamic_grid_height - 12; y < g.dynamic_grid_height; ++y)
    for (int x = 0; x < g.grid_width; ++x)
      if ((x * 5 + y) % 7 < 4) g._set_cell(x, y, (x + y) % 3 == 0 ? 7 : 8);
}

// What the desktop game does when its window closes, and the page when it is hidden.
void quit(HeadlessWorld& w) { w.app()->notify_lifecycle(true); }

bool logged_has(std::string_view text) {
  return std::any_of(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

}  // namespace

TEST(Autosave, QuittingKeepsTheWorldAndTheNextStartBringsItBackCellForCell) {
  TempDataDir dir;
  mark_returning_player();
  CellArray<std::int32_t> cells;
  {
    auto w = start_game();
    build_still_world(w->grid());
    w->step(3);
    cells = w->grid().cells;
    ASSERT_GT(cells.size() - static_cast<std::size_t>(std::count(cells.begin(), cells.end(), 0)), 100u);
    EXPECT_FALSE(engine::io::data_file_exists("autosave.dat"));
    quit(*w);
    EXPECT_TRUE(engine::io::data_file_exists("autosave.dat"));
    EXPECT_TRUE(snapshot_checksum(engine::io::read_data_file("autosave.dat", engine::io::SNAPSHOT_FILE_LIMIT).value()));
  }
  auto next = start_game();
  EXPECT_EQ(next->grid().cells, cells);
  // The first undo step does not go back to an empty world.
  next->grid().history.undo_history();
  EXPECT_EQ(next->grid().cells, cells);
}

TEST(Autosave, TheFirstRunOpensOnTheWelcomeNotOnAKeptWorld) {
  TempDataDir dir;
  {
    mark_returning_player();
    auto w = start_game();
    build_still_world(w->grid());
    quit(*w);
  }
  ASSERT_TRUE(engine::io::remove_data_file("welcome_shown.save"));
  auto w = start_game();
  EXPECT_EQ(count_id(w->grid(), 7) + count_id(w->grid(), 8), 0);
  EXPECT_NE(w->grid().hud.ui_tree()->find("WelcomeOverlay"), nullptr);
}

TEST(Autosave, SwitchedOffItWritesNothingAndRestoresNothing) {
  TempDataDir dir;
  mark_returning_player();
  {
    auto w = start_game();
    build_still_world(w->grid());
    quit(*w);  // kept while the setting was on
    // The tools panel's control switches it off: the setting is stored, the kept world removed.
    auto* button = dynamic_cast<engine::ui::Button*>(w->grid().hud.ui_tree()->find("AutosaveBtn"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->button_pressed);
    button->press();
    EXPECT_FALSE(w->grid().saves.autosave_enabled());
    EXPECT_FALSE(engine::io::data_file_exists("autosave.dat"));
    EXPECT_EQ(engine::io::read_json("tools_settings.json").value().value("autosave", true), false);
    quit(*w);
    EXPECT_FALSE(engine::io::data_file_exists("autosave.dat"));
  }
  // A kept world left from before is not brought back while the setting is off.
  {
    auto w = start_game();
    w->grid().saves._set_autosave_flag(true);
    build_still_world(w->grid());
    quit(*w);
  }
  ASSERT_TRUE(engine::io::data_file_exists("autosave.dat"));
  auto w = start_game();
  EXPECT_FALSE(w->grid().saves.autosave_enabled());
  EXPECT_EQ(count_id(w->grid(), 7) + count_id(w->grid(), 8), 0);
  auto* button = dynamic_cast<engine::ui::Button*>(w->grid().hud.ui_tree()->find("AutosaveBtn"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->button_pressed);
}

TEST(Autosave, ADamagedAutosaveIsIgnoredWithALine) {
  TempDataDir dir;
  mark_returning_player();
  {
    auto w = start_game();
    build_still_world(w->grid());
    quit(*w);
  }
  std::string kept = engine::io::read_data_file("autosave.dat", engine::io::SNAPSHOT_FILE_LIMIT).value();
  kept[kept.size() / 2] = static_cast<char>(kept[kept.size() / 2] ^ 0x20);
  std::ofstream(dir.file("autosave.dat"), std::ios::binary) << kept;
  // A save cut short in an earlier run left its temporary file: the start removes it.
  std::ofstream(dir.file("save_slot_1.dat.tmp-999999999-0123456789abcdef")) << "partial";
  logged.clear();
  engine::set_log_sink(keep_line);
  auto w = start_game();
  engine::set_log_sink(nullptr);
  EXPECT_EQ(count_id(w->grid(), 7) + count_id(w->grid(), 8), 0);
  EXPECT_TRUE(logged_has("autosave: damaged")) << (logged.empty() ? "" : logged.back());
  EXPECT_FALSE(fs::exists(dir.file("save_slot_1.dat.tmp-999999999-0123456789abcdef")));
}
