// What the data folder's files are protected against: links, predictable temporary names,
// left-over temporary files, and damage to a text file's content.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
std::vector<std::string> logged;
void keep_line(std::string_view line) { logged.emplace_back(line); }

std::string text_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A process number that was just used and is free now.
long dead_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A folder beside the data folder: outside it.
struct Outside {
  fs::path path = fs::temp_directory_path() / ("granul_outside_" + std::to_string(::getpid()));
  Outside() { fs::create_directories(path); }
  ~Outside() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
}  // namespace

// The temporary names of earlier versions were the file's name and the process number: a link
// planted there was written through. Now the temporary file is new, exclusive, under a name of
// sixteen random hex digits.
TEST(DataFileSafety, AWriteNeverGoesThroughALinkPlantedBesideTheFile) {
  TempDataDir dir;
  Outside outside;
  const fs::path victim = outside.path / "victim.txt";
  std::ofstream(victim) << "theirs";
  fs::create_symlink(victim, dir.file("save_slot_1.dat.tmp" + std::to_string(::getpid())));
  ASSERT_TRUE(io::write_data_file("save_slot_1.dat", "ours"));
  EXPECT_EQ(text_of(victim), "theirs");
  EXPECT_EQ(text_of(dir.file("save_slot_1.dat")), "ours");
  EXPECT_FALSE(fs::is_symlink(dir.file("save_slot_1.dat")));
  // A staged file is a fresh regular file of its own, never the same name twice.
  io::StagedFile a, b;
  ASSERT_TRUE(io::stage_data_file("x.dat", "1", a));
  ASSERT_TRUE(io::stage_data_file("x.dat", "2", b));
  EXPECT_NE(a.temp, b.temp);
  EXPECT_TRUE(io::is_temp_file_name(fs::path(a.temp).filename().string()));
  struct stat st {};
  ASSERT_EQ(::lstat(a.temp.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  io::discard_staged(a);
  io::discard_staged(b);
  EXPECT_FALSE(fs::exists(dir.file("x.dat")));
}

TEST(DataFileSafety, ALinkOutOfTheDataFolderIsNotReadButOneInsideIs) {
  TempDataDir dir;
  Outside outside;
  std::ofstream(outside.path / "secret.json") << R"({"brush_radius": 9})";
  fs::create_symlink(outside.path / "secret.json", dir.file("tools_settings.json"));
  fs::create_symlink("..", dir.file("up"));  // a link to the folder above, under a harmless name
  std::ofstream(dir.file("real.json")) << R"({"a": 1})";
  fs::create_symlink(dir.file("real.json"), dir.file("alias.json"));
  logged.clear();
  set_log_sink(keep_line);
  EXPECT_FALSE(io::read_json("tools_settings.json").has_value());
  EXPECT_FALSE(io::data_file_exists("tools_settings.json"));
  set_log_sink(nullptr);
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged[0].find("outside the data folder"), std::string::npos) << logged[0];
  EXPECT_EQ(io::read_json("alias.json").value(), nlohmann::json({{"a", 1}}));
  EXPECT_TRUE(io::data_file_exists("alias.json"));
  // Writing over the link replaces the link, never its target.
  ASSERT_TRUE(io::write_data_file("tools_settings.json", "{}"));
  EXPECT_EQ(text_of(outside.path / "secret.json"), R"({"brush_radius": 9})");
}

TEST(DataFileSafety, TheReasonForARefusalIsTheTrueOne) {
  TempDataDir dir;
  fs::create_directory(dir.file("lab_state.json"));
  ASSERT_EQ(::mkfifo(dir.file("pipe.json").c_str(), 0600), 0);
  std::ofstream(dir.file("big.json")) << std::string(100, ' ');
  struct Case {
    const char* name;
    const char* says;
  };
  for (const Case& c : {Case{"lab_state.json", "it is a folder"}, Case{"pipe.json", "it is a named pipe"},
                        Case{"big.json", "more than the 10 allowed"}}) {
    logged.clear();
    set_log_sink(keep_line);
    EXPECT_FALSE(io::read_data_file(c.name, 10).has_value()) << c.name;
    set_log_sink(nullptr);
    ASSERT_EQ(logged.size(), 1u) << c.name;
    EXPECT_NE(logged[0].find(c.says), std::string::npos) << logged[0];
  }
}

TEST(DataFileSafety, TemporaryFilesOfRunsThatDiedAreRemovedAtStart) {
  TempDataDir dir;
  const long dead = dead_pid();
  const std::string mine = std::to_string(::getpid());
  const std::vector<std::string> stale = {
      "save_slot_1.dat.tmp-" + std::to_string(dead) + "-0123456789abcdef",
      "save_slot_1.png.tmp" + std::to_string(dead),  // the name earlier versions used
  };
  const std::vector<std::string> kept = {
      "save_slot_2.dat.tmp-1-0123456789abcdef",  // process 1 is alive: its save may be under way
      "save_slot_2.dat",
      "notes.tmpl",
      "save_slot_3.dat.tmp-12-notrandom",
  };
  for (const auto& n : stale) std::ofstream(dir.file(n)) << "partial";
  for (const auto& n : kept) std::ofstream(dir.file(n)) << "x";
  // A process's own temporary files count as left-over only at its first start: a scene reload
  // must not remove what its save writer is writing.
  (void)io::remove_stale_temp_files();  // whichever call is this process's first
  io::StagedFile own;
  ASSERT_TRUE(io::stage_data_file("own.dat", "2", own));
  for (const auto& n : stale) std::ofstream(dir.file(n)) << "partial";
  EXPECT_EQ(io::remove_stale_temp_files(), static_cast<int>(stale.size()));
  std::vector<std::string> want = kept;
  want.push_back(fs::path(own.temp).filename().string());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(dir.path()), want);
  io::discard_staged(own);
}

TEST(CheckedText, TheCheckLineCatchesAnyChangeAndTextWithoutOneReadsAsItIs) {
  TempDataDir dir;
  const std::string text = "[a]\ncount=12\nname=\"x\"\n";
  ASSERT_TRUE(io::write_checked_text("c.cfg", text));
  const std::string stored = text_of(dir.file("c.cfg"));
  EXPECT_EQ(stored.substr(0, text.size()), text);
  EXPECT_EQ(io::read_checked_text("c.cfg", 4096).value(), text);
  logged.clear();
  set_log_sink(keep_line);
  for (std::size_t bit = 0; bit < stored.size() * 8; ++bit) {
    std::string flipped = stored;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    auto back = io::without_check_line(flipped, "c.cfg");
    // Either refused, or the content is intact (a flip that only broke the check line's mark).
    if (back) {
      ASSERT_EQ(back->substr(0, text.size()), text) << bit;
    }
  }
  set_log_sink(nullptr);
  EXPECT_FALSE(logged.empty());
  // Written before files carried the check: as it is.
  EXPECT_EQ(io::without_check_line(text, "old.cfg").value(), text);
  // A configuration file with a changed value is not taken.
  std::string changed = stored;
  changed[text.find("12")] = '9';
  std::ofstream(dir.file("c.cfg"), std::ios::binary) << changed;
  set_log_sink(keep_line);
  EXPECT_FALSE(io::read_config("c.cfg").has_value());
  set_log_sink(nullptr);
}
