/*
 * Checks the configuration text format from both ends: values set on a ConfigFile are written as
 * sectioned key=value text and parsed back, and hand-written text is parsed to see which lines are
 * taken. parse returns how many lines it refused, so 0 means all was read. Tests that touch the
 * disk first create a TempDataDir, since read_config and write_config take bare names inside the
 * data folder. Tests that check messages hold a LogCapture, which fills the shared g_lines.
 */
#include "engine/io/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"

using namespace engine;
using io::ConfigFile;
using io::ConfigValue;

namespace {
// Global because the sink lambda captures nothing; the lines stay readable after a capture ends,
// until the next one clears them.
std::vector<std::string> g_lines;
struct LogCapture {
  LogCapture() {
    g_lines.clear();
    set_log_sink([](std::string_view l) { g_lines.emplace_back(l); });
  }
  // Sets no sink rather than the earlier one, so a nested capture would also end the outer one.
  ~LogCapture() { set_log_sink(nullptr); }
};
}  // namespace

TEST(ConfigFile, EveryKindOfValueReadsBackTheSame) {
  struct Case {
    const char* key;
    ConfigValue value;
  };
  // Values that text could easily confuse: 3.0 must not return as the integer 3, 1 << 40 does not
  // fit in 32 bits, and the item "a, b" holds the list separator inside its quotes.
  const Case cases[] = {
      {"on", ConfigValue::of(true)},
      {"off", ConfigValue::of(false)},
      {"count", ConfigValue::of(std::int64_t{-12})},
      {"big", ConfigValue::of(std::int64_t{1} << 40)},
      {"ratio", ConfigValue::of(0.1)},
      {"whole_real", ConfigValue::of(3.0)},
      {"text", ConfigValue::of(std::string("quote \" back \\ line\nend tab\t bell\x07 [a, b]=x"))},
      {"empty_text", ConfigValue::of(std::string())},
      {"ids", ConfigValue::strings({"war-z", "boom", "a, b"})},
      {"kinds", ConfigValue::ints({0, 3, 1})},
      {"nothing", ConfigValue::of(io::ConfigList{})},
  };
  ConfigFile out;
  for (const Case& c : cases) out.set_value("progression", c.key, c.value);
  out.set_value("other", "flag", ConfigValue::of(true));
  ConfigFile in;
  EXPECT_EQ(in.parse(out.to_text()), 0) << out.to_text();
  for (const Case& c : cases) {
    const ConfigValue* v = in.get_value("progression", c.key);
    ASSERT_NE(v, nullptr) << c.key;
    EXPECT_TRUE(*v == c.value) << c.key;
  }
  EXPECT_EQ(in.get_bool("other", "flag"), true);
  EXPECT_EQ(in.to_text(), out.to_text());
}

TEST(ConfigFile, GettersAreTypedSoATextNeverPassesForAList) {
  ConfigFile cfg;
  ASSERT_EQ(cfg.parse("[s]\nids=\"boom god\"\nmixed=[\"boom\", 3]\nflag=1\nn=2\nr=2.5\nlist=[1, 2]\n"), 0);
  EXPECT_FALSE(cfg.get_string_list("s", "ids").has_value());
  EXPECT_EQ(cfg.get_string("s", "ids"), "boom god");
  EXPECT_FALSE(cfg.get_string_list("s", "mixed").has_value());
  EXPECT_FALSE(cfg.get_int_list("s", "mixed").has_value());
  EXPECT_FALSE(cfg.get_bool("s", "flag").has_value());
  EXPECT_EQ(cfg.get_int("s", "n"), 2);
  // An integer widens to a real, but 2.5 is not cut down to an integer and 1 is not taken as true.
  EXPECT_EQ(cfg.get_real("s", "n"), 2.0);
  EXPECT_FALSE(cfg.get_int("s", "r").has_value());
  EXPECT_EQ(cfg.get_int_list("s", "list"), (std::vector<std::int64_t>{1, 2}));
  EXPECT_FALSE(cfg.get_string_list("s", "list").has_value());
  EXPECT_FALSE(cfg.get_bool("missing", "flag").has_value());
}

TEST(ConfigFile, ADamagedFileKeepsEveryLineThatReadsAndLogsTheOthers) {
  LogCapture log;
  ConfigFile cfg;
  const char* text =
      "; a comment\n"
      "[progression]\n"
      "achievements_unlocked_menu=true\n"
      "unlocked_ids=[\"boom\", \"god\"\n"  // list never closed
      "\x01\x02garbage\n"
      "seen_ids=[\"boom\"]\n"
      "text=\"never closed\n"
      "= no key\n"
      "[broken section\n"
      "lost=1\n"
      "[progression]\n"
      "ach_data_wind_master=[0, 2]\n"
      "trailing=true false";
  EXPECT_EQ(cfg.parse(text, "achievements.cfg"), 7);
  EXPECT_EQ(cfg.get_bool("progression", "achievements_unlocked_menu"), true);
  EXPECT_EQ(cfg.get_string_list("progression", "seen_ids"), (std::vector<std::string>{"boom"}));
  EXPECT_EQ(cfg.get_int_list("progression", "ach_data_wind_master"), (std::vector<std::int64_t>{0, 2}));
  EXPECT_FALSE(cfg.has_key("progression", "unlocked_ids"));
  // Must not land in [progression], the last section whose header could be read before it.
  EXPECT_FALSE(cfg.has_key("progression", "lost"));
  ASSERT_EQ(g_lines.size(), 7u);
  EXPECT_NE(g_lines[0].find("achievements.cfg: line 4"), std::string::npos) << g_lines[0];
}

TEST(ConfigFile, NamesThatWouldBreakTheFileAreRefused) {
  ConfigFile cfg;
  cfg.set_value("sec]\n[x", "k", ConfigValue::of(true));
  cfg.set_value("s", "k=v\nz", ConfigValue::of(true));
  // The second call has a good section name but a bad key, and still leaves no empty section
  // behind.
  EXPECT_TRUE(cfg.sections().empty());
  for (const char* good : {"progression", "ach_data_war-z", "a.b"}) EXPECT_TRUE(io::is_config_name(good)) << good;
  for (const char* bad : {"", "a b", "a=b", "[x]", "\xC3\xA7"}) EXPECT_FALSE(io::is_config_name(bad)) << bad;
}

TEST(ConfigFile, WritingReplacesTheFileWholeAndLeavesNoTemporaries) {
  TempDataDir dir;
  EXPECT_FALSE(io::read_config("a.cfg").has_value());
  ConfigFile first;
  first.set_value("s", "long", ConfigValue::strings({"one", "two", "three", "four"}));
  ASSERT_TRUE(io::write_config("a.cfg", first));
  // Lacks the first file's key, so a write that merged with the old content would leave it behind.
  ConfigFile second;
  second.set_value("s", "k", ConfigValue::of(std::int64_t{1}));
  ASSERT_TRUE(io::write_config("a.cfg", second));
  auto back = io::read_config("a.cfg");
  ASSERT_TRUE(back.has_value());
  EXPECT_FALSE(back->has_key("s", "long"));
  EXPECT_EQ(back->get_int("s", "k"), 1);
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(io::write_config("../a.cfg", second));
}

TEST(ConfigFile, AFileOverTheSettingsLimitIsRefusedWithOneLine) {
  TempDataDir dir;
  {
    std::ofstream out(dir.file("big.cfg"));
    out << "[s]\nk=1\n";
    // Runs limit / 8 + 1 times: with 65536 that is 8193 lines of 8 bytes, 65544 in all, past the
    // limit even without the settings above.
    for (std::size_t n = 0; n <= io::SETTINGS_FILE_LIMIT / 8; ++n) out << "; pad..\n";  // 8 bytes
  }
  LogCapture capture;
  EXPECT_FALSE(io::read_config("big.cfg").has_value());
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_NE(g_lines[0].find("more than the 65536"), std::string::npos) << g_lines[0];
}
