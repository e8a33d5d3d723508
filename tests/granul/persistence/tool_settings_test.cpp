#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "granul/hud/hud.h"
#include "granul/paint/paint.h"
#include "world_fixture.h"
#include "granul/persistence/saves.h"

TEST(ToolSettings, SavingWritesEveryKeyAndLoadingReadsThemBack) {
  TempDataDir dir;
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  g._set_brush_radius(7);
  g.paint._set_paint_brush_size(4);
  g.game_volume = 0.65;
  g.is_muted = true;
  g.current_language = "fr";
  g.saves._set_autosave_flag(false);
  g.saves._save_tool_settings();
  auto j = engine::io::read_json("tools_settings.json");
  ASSERT_TRUE(j && j->is_object());
  EXPECT_EQ(j->size(), 6u);

  auto w2 = make_world(32, 32);
  GranulGrid& h = w2->grid();
  h.saves._load_tool_settings();
  EXPECT_EQ(h.tools.brush_radius(), 7);
  EXPECT_EQ(h.paint.paint_brush_radius_idx(), 4);
  EXPECT_DOUBLE_EQ(h.game_volume, 0.65);
  EXPECT_TRUE(h.is_muted);
  EXPECT_EQ(h.current_language, "fr");
  EXPECT_EQ(h.hud._translations().locale(), "fr");
  EXPECT_FALSE(h.saves.autosave_enabled());
}

namespace {
std::vector<std::string> logged;
void keep_line(std::string_view line) { logged.emplace_back(line); }
}  // namespace

TEST(ToolSettings, ADamagedFileChangesNothing) {
  const char* damaged[] = {"not json at all", "[1, 2, 3]", "\"it\"", "", "{\"brush_radius\": ", "42"};
  for (const char* text : damaged) {
    TempDataDir dir;
    std::ofstream(dir.file("tools_settings.json")) << text;
    auto w = make_world(32, 32);
    GranulGrid& g = w->grid();
    const int brush = g.tools.brush_radius();
    const double volume = g.game_volume;
    const std::string lang = g.current_language;
    logged.clear();
    engine::set_log_sink(keep_line);
    g.saves._load_tool_settings();
    engine::set_log_sink(nullptr);
    EXPECT_EQ(g.tools.brush_radius(), brush) << text;
    EXPECT_EQ(g.game_volume, volume) << text;
    EXPECT_EQ(g.current_language, lang) << text;
    EXPECT_FALSE(g.is_muted) << text;
    // The player's file was not taken: the console says so.
    EXPECT_EQ(logged.size(), 1u) << text;
  }
  // A folder where the file should be does not open: defaults, and a line saying so.
  TempDataDir dir;
  std::filesystem::create_directory(dir.file("tools_settings.json"));
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  logged.clear();
  engine::set_log_sink(keep_line);
  g.saves._load_tool_settings();
  engine::set_log_sink(nullptr);
  EXPECT_EQ(g.tools.brush_radius(), 2);
  EXPECT_DOUBLE_EQ(g.game_volume, 1.2);
  EXPECT_EQ(logged.size(), 1u);
}

TEST(ToolSettings, KeysPresentAreTakenAndTheRestKeepTheirDefaults) {
  TempDataDir dir;
  std::ofstream(dir.file("tools_settings.json")) << R"({"is_muted": true, "unknown": 5})";
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  const double volume = g.game_volume;
  g.saves._load_tool_settings();
  EXPECT_TRUE(g.is_muted);
  EXPECT_EQ(g.game_volume, volume);
  EXPECT_EQ(g.tools.brush_radius(), 2);
  // Wrong types and unknown languages are refused one by one.
  std::ofstream(dir.file("tools_settings.json"))
      << R"({"brush_radius": 5.9, "game_volume": "loud", "current_language": "../../etc", "paint_brush_radius_idx": 99,)"
      << R"( "autosave": "off"})";
  g.saves._load_tool_settings();
  EXPECT_EQ(g.tools.brush_radius(), 5);
  EXPECT_EQ(g.game_volume, volume);
  EXPECT_EQ(g.paint.paint_brush_radius_idx(), 2);
  EXPECT_NE(g.current_language, "../../etc");
  EXPECT_TRUE(g.saves.autosave_enabled());
}

TEST(ToolSettings, ASettingsFileInItalianStartsTheInterfaceInItalian) {
  TempDataDir dir;
  std::ofstream(dir.file("tools_settings.json")) << R"({"current_language": "it"})";
  auto w = make_world(135, 240);
  GranulGrid& g = w->grid();
  g.current_language = "es";  // the system's choice
  g.hud._refresh_ui_text();
  g.saves._load_tool_settings();
  g._setup_main_ui_containers();
  EXPECT_EQ(g.current_language, "it");
  EXPECT_EQ(g.hud.ui_tree()->find("ToolsBtn")->find_as<engine::ui::Label>("Caption")->text, "Strumenti");
}

// One digit, then the check line every text file carries; a file of today's game, the bare digit,
// reads as before.
TEST(ToolSettings, TheOrientationChoiceIsOneDigitAndItsCheck) {
  TempDataDir dir;
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  g.saves._save_orientation_setting(2);
  const std::string text = engine::io::read_data_file("orientation.save").value();
  EXPECT_EQ(text.substr(0, 2), "2\n");
  EXPECT_EQ(engine::io::without_check_line(text, "test").value(), "2\n");
  g._load_orientation_setting();
  EXPECT_EQ(g.current_orientation_setting, 2);
  // One bit away from "0": caught by the check, so the choice falls back to automatic with a line.
  std::string flipped = text;
  flipped[0] ^= 0x02;
  ASSERT_TRUE(engine::io::write_data_file("orientation.save", flipped));
  g._load_orientation_setting();
  EXPECT_EQ(g.current_orientation_setting, 0);
  ASSERT_TRUE(engine::io::write_data_file("orientation.save", "1"));
  g._load_orientation_setting();
  EXPECT_EQ(g.current_orientation_setting, 1);
}

namespace {
// Runs fn on a thread and waits for it. A reader stuck on a pipe is released by opening the
// pipe's writing end, so the test fails instead of hanging the suite.
bool finishes(const std::filesystem::path& pipe, const std::function<void()>& fn) {
  std::promise<void> done;
  auto finished = done.get_future();
  std::thread t([&] {
    fn();
    done.set_value();
  });
  const bool ok = finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!ok) {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  t.join();
  return ok;
}
}  // namespace

TEST(SettingsFiles, APipeOrDeviceInPlaceOfAFileIsRefusedWithoutWaiting) {
  struct Case {
    const char* file;
    std::function<void(GranulGrid&)> load;
  };
  const Case cases[] = {
      {"orientation.save", [](GranulGrid& g) { g._load_orientation_setting(); }},
      {"tools_settings.json", [](GranulGrid& g) { g.saves._load_tool_settings(); }},
  };
  for (const Case& c : cases) {
    TempDataDir dir;
    ASSERT_EQ(::mkfifo(dir.file(c.file).c_str(), 0600), 0);
    auto w = make_world(32, 32);
    GranulGrid& g = w->grid();
    g.current_orientation_setting = 2;
    logged.clear();
    engine::set_log_sink(keep_line);
    const bool done = finishes(dir.file(c.file), [&] { c.load(g); });
    engine::set_log_sink(nullptr);
    EXPECT_TRUE(done) << c.file << ": reading a named pipe waited for a writer";
    EXPECT_EQ(g.current_orientation_setting, c.file == std::string("orientation.save") ? 0 : 2) << c.file;
    EXPECT_EQ(g.tools.brush_radius(), 2) << c.file;
    ASSERT_EQ(logged.size(), 1u) << c.file;
    EXPECT_NE(logged[0].find("not a regular file"), std::string::npos) << logged[0];
  }
  // A link to a device reads as nothing too, and says so: it leads out of the data folder, so the
  // device is never opened.
  TempDataDir dir;
  std::filesystem::create_symlink("/dev/zero", dir.file("orientation.save"));
  auto w = make_world(32, 32);
  logged.clear();
  engine::set_log_sink(keep_line);
  w->grid()._load_orientation_setting();
  engine::set_log_sink(nullptr);
  EXPECT_EQ(w->grid().current_orientation_setting, 0);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("outside the data folder"), std::string::npos) << logged[0];
}

TEST(SettingsFiles, AFileOverItsSizeLimitIsRefusedBeforeItIsRead) {
  // Valid content padded with spaces past the limit: taken whole today, refused now.
  const std::string settings = R"({"brush_radius": 7})" + std::string(engine::io::SETTINGS_FILE_LIMIT, ' ');
  const std::string orientation = "2" + std::string(engine::io::MARKER_FILE_LIMIT, '\n');
  TempDataDir dir;
  std::ofstream(dir.file("tools_settings.json")) << settings;
  std::ofstream(dir.file("orientation.save")) << orientation;
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  logged.clear();
  engine::set_log_sink(keep_line);
  g.saves._load_tool_settings();
  g._load_orientation_setting();
  engine::set_log_sink(nullptr);
  EXPECT_EQ(g.tools.brush_radius(), 2);
  EXPECT_EQ(g.current_orientation_setting, 0);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("holds " + std::to_string(settings.size()) + " bytes, more than the 65536"),
            std::string::npos)
      << logged[0];
  EXPECT_NE(logged[1].find("more than the 4096"), std::string::npos) << logged[1];

  // A 100 MB file (sparse: nothing is written to disk) is refused from its size alone.
  std::filesystem::resize_file(dir.file("tools_settings.json"), 100'000'000);
  logged.clear();
  engine::set_log_sink(keep_line);
  g.saves._load_tool_settings();
  engine::set_log_sink(nullptr);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("holds 100000000 bytes"), std::string::npos) << logged[0];

  // At the limit the file is still read.
  std::string fits = R"({"brush_radius": 7})";
  fits.resize(engine::io::SETTINGS_FILE_LIMIT, ' ');
  std::ofstream(dir.file("tools_settings.json"), std::ios::trunc) << fits;
  g.saves._load_tool_settings();
  EXPECT_EQ(g.tools.brush_radius(), 7);
}

TEST(SettingsFiles, TheOrientationChoiceRoundTripsThroughTheCheckedHelpers) {
  TempDataDir dir;
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  for (int choice : {1, 2, 0}) {
    g.saves._save_orientation_setting(choice);
    g.current_orientation_setting = 7;
    g._load_orientation_setting();
    EXPECT_EQ(g.current_orientation_setting, choice);
  }
}
