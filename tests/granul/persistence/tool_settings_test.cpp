#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "world_fixture.h"

TEST(ToolSettings, SavingWritesAllFiveKeysAndLoadingReadsThemBack) {
  TempDataDir dir;
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  g.brush_radius = 7;
  g.paint_brush_radius_idx = 4;
  g.game_volume = 0.65;
  g.is_muted = true;
  g.current_language = "fr";
  g._save_tool_settings();
  auto j = engine::io::read_json("tools_settings.json");
  ASSERT_TRUE(j && j->is_object());
  EXPECT_EQ(j->size(), 5u);

  auto w2 = make_world(32, 32);
  GranulGrid& h = w2->grid();
  h._load_tool_settings();
  EXPECT_EQ(h.brush_radius, 7);
  EXPECT_EQ(h.paint_brush_radius_idx, 4);
  EXPECT_DOUBLE_EQ(h.game_volume, 0.65);
  EXPECT_TRUE(h.is_muted);
  EXPECT_EQ(h.current_language, "fr");
  EXPECT_EQ(h._translations().locale(), "fr");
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
    const int brush = g.brush_radius;
    const double volume = g.game_volume;
    const std::string lang = g.current_language;
    logged.clear();
    engine::set_log_sink(keep_line);
    g._load_tool_settings();
    engine::set_log_sink(nullptr);
    EXPECT_EQ(g.brush_radius, brush) << text;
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
  g._load_tool_settings();
  engine::set_log_sink(nullptr);
  EXPECT_EQ(g.brush_radius, 2);
  EXPECT_DOUBLE_EQ(g.game_volume, 1.2);
  EXPECT_EQ(logged.size(), 1u);
}

TEST(ToolSettings, KeysPresentAreTakenAndTheRestKeepTheirDefaults) {
  TempDataDir dir;
  std::ofstream(dir.file("tools_settings.json")) << R"({"is_muted": true, "unknown": 5})";
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  const double volume = g.game_volume;
  g._load_tool_settings();
  EXPECT_TRUE(g.is_muted);
  EXPECT_EQ(g.game_volume, volume);
  EXPECT_EQ(g.brush_radius, 2);
  // Wrong types and unknown languages are refused one by one.
  std::ofstream(dir.file("tools_settings.json"))
      << R"({"brush_radius": 5.9, "game_volume": "loud", "current_language": "../../etc", "paint_brush_radius_idx": 99})";
  g._load_tool_settings();
  EXPECT_EQ(g.brush_radius, 5);
  EXPECT_EQ(g.game_volume, volume);
  EXPECT_EQ(g.paint_brush_radius_idx, 2);
  EXPECT_NE(g.current_language, "../../etc");
}

TEST(ToolSettings, ASettingsFileInItalianStartsTheInterfaceInItalian) {
  TempDataDir dir;
  std::ofstream(dir.file("tools_settings.json")) << R"({"current_language": "it"})";
  auto w = make_world(135, 240);
  GranulGrid& g = w->grid();
  g.current_language = "es";  // the system's choice
  g._refresh_ui_text();
  g._load_tool_settings();
  g._setup_main_ui_containers();
  EXPECT_EQ(g.current_language, "it");
  EXPECT_EQ(g.ui_tree->find("ToolsBtn")->find_as<engine::ui::Label>("Caption")->text, "Strumenti");
}

TEST(ToolSettings, TheOrientationChoiceIsOneDigit) {
  TempDataDir dir;
  auto w = make_world(32, 32);
  w->grid()._save_orientation_setting(2);
  EXPECT_EQ(engine::io::read_data_file("orientation.save").value(), "2");
}
