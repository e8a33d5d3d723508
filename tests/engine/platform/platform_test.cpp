// System services that need no window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "test_temp_dirs.h"

namespace platform = engine::platform;
using engine::set_log_sink;

TEST(Platform, UserDataDirectoryCanBePointedElsewhere) {
  const auto dir = test_temp_dir("platform_test");
  platform::set_user_data_dir(dir.string());
  // Set without a final slash, the folder comes back with one, so callers can append a file name
  // directly.
  EXPECT_EQ(platform::user_data_dir(), dir.string() + "/");
  std::ofstream(dir / "note.txt") << "hello";
  std::string text;
  EXPECT_TRUE(platform::read_text_file(platform::user_data_dir() + "note.txt", text));
  EXPECT_EQ(text, "hello");
  EXPECT_FALSE(platform::read_text_file(platform::user_data_dir() + "missing.txt", text));
}

TEST(Platform, AssetsComeFromTheGameOrTheOverride) {
  std::string shader;
  EXPECT_TRUE(platform::read_text_file(platform::asset_path("shaders/render.frag"), shader));
  EXPECT_NE(shader.find("palette_tex"), std::string::npos);
  // The variable is looked up at the time of the call, so it takes effect even after an earlier
  // asset_path and is gone again after unsetenv.
  setenv("GRANUL_ASSETS", "/somewhere/else", 1);
  EXPECT_EQ(platform::asset_path("shaders/render.frag"), "/somewhere/else/shaders/render.frag");
  unsetenv("GRANUL_ASSETS");
  // Without the override they are found next to the test binary (the build folder's link).
  const auto dirs = platform::asset_search_dirs();
  ASSERT_FALSE(dirs.empty());
  EXPECT_EQ(dirs.front(), (std::filesystem::path(platform::executable_dir()) / "assets").string());
  EXPECT_EQ(platform::asset_dir(), dirs.front() + "/");
}

TEST(Platform, ClocksAndDates) {
  const auto t0 = platform::ticks_msec();
  EXPECT_GE(t0, 0);
  EXPECT_GE(platform::ticks_msec(), t0);
  EXPECT_GT(platform::unix_time(), 1600000000);  // after September 2020
  // Full years and months from 1, unlike std::tm, which counts years from 1900 and months from 0.
  const platform::LocalDateTime d = platform::local_date_time();
  EXPECT_GE(d.year, 2020);
  EXPECT_GE(d.month, 1);
  EXPECT_LE(d.month, 12);
  EXPECT_GE(d.day, 1);
  EXPECT_LE(d.day, 31);
  EXPECT_GE(d.weekday, 0);
  EXPECT_LE(d.weekday, 6);
}

TEST(Platform, LocaleFollowsTheEnvironment) {
  const char* old = std::getenv("LC_ALL");
  // Copied before setenv, which may invalidate the pointer from getenv; after that, old only tells
  // an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("LC_ALL", "it_IT.UTF-8", 1);
  // Compares the language alone, so the way the region or encoding is written does not matter.
  EXPECT_EQ(platform::system_locale().substr(0, 2), "it");
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(Platform, DesktopFactsAndHeadlessAlerts) {
  EXPECT_FALSE(platform::platform_name().empty());
  EXPECT_FALSE(platform::is_mobile());
  platform::request_orientation(platform::Orientation::SensorLandscape);  // a desktop window keeps its shape
  // Must come before the alert and the link, which take their headless paths here; it is switched
  // back at the end because the setting outlives the test.
  platform::set_headless(true);
  platform::alert("Granul", "a headless alert goes to the log");
  EXPECT_FALSE(platform::open_url("https://example.org"));  // headless runs open nothing
  platform::set_headless(false);
}

namespace {
std::vector<std::string> data_dir_lines;
void keep_data_dir_line(std::string_view line) { data_dir_lines.emplace_back(line); }

// Unsets an environment variable for one scope and puts it back.
class WithoutEnv {
 public:
  explicit WithoutEnv(const char* name) : name_(name) {
    // Copies the value while the pointer from getenv is still good; old_ stays empty if the
    // variable was not set, and the destructor then leaves it unset.
    if (const char* v = std::getenv(name)) old_ = v;
    unsetenv(name);
  }
  ~WithoutEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
  }

 private:
  // Kept as a pointer, not copied, so the name must outlive the object; the string literals used
  // here do.
  const char* name_;
  std::optional<std::string> old_;
};
}  // namespace

TEST(Platform, WithoutAHomeTheDataFolderFallsBackToTheCurrentFolderAndSaysWhere) {
  const auto here = std::filesystem::current_path();
  const auto tmp = std::filesystem::temp_directory_path() / ("granul_no_home_" + std::to_string(::getpid()));
  std::filesystem::create_directories(tmp);
  std::filesystem::current_path(tmp);
  std::string dir;
  {
    WithoutEnv a("GRANUL_USER_DIR"), b("HOME"), c("XDG_DATA_HOME");
    // Clears a folder set by an earlier test, which would otherwise be returned before the
    // fallback is tried.
    platform::set_user_data_dir({});
    data_dir_lines.clear();
    set_log_sink(keep_data_dir_line);
    dir = platform::user_data_dir();
    set_log_sink(nullptr);
    platform::set_user_data_dir({});
  }
  // Leaves tmp before it is deleted below, so later tests do not run in a folder that is gone.
  std::filesystem::current_path(here);
  const std::string want = (tmp / "granul_data").string() + "/";
  EXPECT_EQ(dir, want);
  EXPECT_TRUE(std::filesystem::is_directory(want));
  // The fallback is reported once, not silently; the test stops here otherwise, since the first
  // line is read next.
  ASSERT_EQ(data_dir_lines.size(), 1u);
  EXPECT_NE(data_dir_lines[0].find("keeping the game's files in " + want), std::string::npos) << data_dir_lines[0];
  std::filesystem::remove_all(tmp);
}
