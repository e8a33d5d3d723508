/*
 * Checks the data folder's file helpers against a real temporary folder: which names are accepted,
 * that a write replaces the old content whole, and that unusable JSON gives an empty result
 * instead of a partial value.
 */
#include "engine/io/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/temp_data_dir.h"

using namespace engine;

TEST(DataFiles, NamesThatCouldLeaveTheDirectoryAreRefused) {
  for (const char* bad : {"", "..", "../x", "a/b", "/etc/passwd", "a\\b", "x..y", "sp ace", "\xC3\xA7"})
    EXPECT_FALSE(io::is_safe_file_name(bad)) << bad;
  for (const char* good : {"tools_settings.json", "orientation.save", "save_slot_10.png", "a-b"})
    EXPECT_TRUE(io::is_safe_file_name(good)) << good;
  TempDataDir dir;
  EXPECT_FALSE(io::write_data_file("../escape.txt", "x"));
  // Where the refused name would have landed: one level above the temporary data folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.txt"));
}

TEST(DataFiles, WritesReplaceTheWholeFileAndLeaveNoTemporaries) {
  TempDataDir dir;
  EXPECT_FALSE(io::data_file_exists("a.txt"));
  EXPECT_FALSE(io::read_data_file("a.txt").has_value());
  ASSERT_TRUE(io::write_data_file("a.txt", "first, longer text"));
  // Shorter than the first text, so a write over the old bytes without cutting the file would
  // leave a tail.
  ASSERT_TRUE(io::write_data_file("a.txt", "second"));
  EXPECT_EQ(io::read_data_file("a.txt").value(), "second");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
  EXPECT_TRUE(io::remove_data_file("a.txt"));
  EXPECT_FALSE(io::data_file_exists("a.txt"));
}

TEST(DataFiles, JsonRoundTripsAndDamagedJsonReadsAsNothing) {
  TempDataDir dir;
  nlohmann::json j = {{"brush_radius", 5}, {"current_language", "it"}};
  ASSERT_TRUE(io::write_json("s.json", j));
  EXPECT_EQ(io::read_json("s.json").value(), j);
  // The unnamed stream closes at the end of the statement, so the text is in the file before the
  // read.
  std::ofstream(dir.file("bad.json")) << "{ not json";
  EXPECT_FALSE(io::read_json("bad.json").has_value());
  // A string that is not UTF-8 cannot be encoded; the write is refused, the old file kept.
  EXPECT_FALSE(io::write_json("s.json", nlohmann::json{{"k", std::string("\xFF")}}));
  EXPECT_EQ(io::read_json("s.json").value(), j);
}
