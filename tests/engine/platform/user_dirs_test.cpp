/*
 * Checks where the user's picture, document and music folders are found and how names for new
 * files are built. The lookups depend on environment variables and on a settings file under HOME,
 * so the first test points HOME at a temporary folder and lets Env restore the variables at the
 * end. The second needs no variables: it formats a fixed date and asks twice for a free path.
 */
#include "engine/platform/user_dirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_temp_dirs.h"

namespace {
// Sets the variables for one test and puts back what was there.
struct Env {
  // One entry per set call, in order; an empty optional means the variable did not exist.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  void set(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }
  ~Env() {
    // Goes backwards so that a variable set several times ends with its first saved value:
    // XDG_PICTURES_DIR becomes /data/shots, then is unset, then gets what it had before the test.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
  }
};
}  // namespace

TEST(UserDirs, PicturesComeFromTheVariableThenUserDirsThenTheHomeFolder) {
  using engine::platform::xdg_user_dir;
  const auto home = test_temp_dir("user_dirs_home");
  Env env;
  env.set("HOME", home.c_str());
  env.set("XDG_CONFIG_HOME", nullptr);
  env.set("XDG_PICTURES_DIR", nullptr);
  EXPECT_EQ(xdg_user_dir("PICTURES", "Pictures"), home.string() + "/Pictures");

  std::filesystem::create_directories(home / ".config");
  std::ofstream(home / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                    "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                                    "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
                                                    "XDG_MUSIC_DIR=\"relative\"\n";
  EXPECT_EQ(xdg_user_dir("PICTURES", "Pictures"), home.string() + "/Bilder");
  EXPECT_EQ(xdg_user_dir("DOCUMENTS", "Documents"), "/srv/docs");
  EXPECT_EQ(xdg_user_dir("MUSIC", "Music"), home.string() + "/Music");  // not a path the format allows

  env.set("XDG_PICTURES_DIR", "/data/shots");
  EXPECT_EQ(xdg_user_dir("PICTURES", "Pictures"), "/data/shots");
  env.set("XDG_PICTURES_DIR", "not/absolute");
  // A relative value in the variable is passed over, and the search goes on to the user-dirs file,
  // not straight to the home folder.
  EXPECT_EQ(xdg_user_dir("PICTURES", "Pictures"), home.string() + "/Bilder");
}

TEST(UserDirs, DatedNamesAndAFreePathBesideTakenOnes) {
  engine::platform::LocalDateTime t;
  t.year = 2027, t.month = 1, t.day = 3, t.hour = 9, t.minute = 5, t.second = 7;
  EXPECT_EQ(engine::platform::dated_file_name("granul", t, ".webp"), "granul-2027-01-03_09-05-07.webp");
  const auto dir = test_temp_dir("user_dirs_free") / "new" / "folder";
  const std::string first = engine::platform::unused_path_in(dir.string(), "a.webp");
  EXPECT_EQ(first, (dir / "a.webp").string());  // the folder is made
  // Takes the name by creating the file; the next call then puts -2 before the extension.
  std::ofstream(first) << "x";
  EXPECT_EQ(engine::platform::unused_path_in(dir.string(), "a.webp"), (dir / "a-2.webp").string());
}
