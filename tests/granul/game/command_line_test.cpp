/*
 * Checks the command line at two depths. The lighter tests hand an argument list to parse and
 * compare the fields, exit code and messages of the CommandLine that comes back, while the others
 * run granul_main from start to end and judge it by its return code and by what it logs or prints.
 * Runs whose log matters install keep_line as the log sink, which gathers lines in the shared list
 * logged. That list has to be emptied before such a run, and the sink is taken out again
 * afterwards.
 */
#include "granul/game/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/io/temp_data_dir.h"
#include "world_fixture.h"

namespace {
// Puts a program name in front, because argument 0 is never an option. The list is taken by value,
// so the insertion leaves the caller's list alone. No null pointer follows the last argument, so
// the count passed along is the only bound.
CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "granul");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

// Matches part of a message, so a case can state just the words that matter to it.
bool says(const CommandLine& c, const std::string& part) {
  for (const std::string& m : c.messages)
    if (m.find(part) != std::string::npos) return true;
  return false;
}

// Kept at namespace scope because keep_line is a plain function and has nowhere else to put its
// lines. Each line is copied into a string, since a string_view does not own its text.
std::vector<std::string> logged;
void keep_line(std::string_view line) { logged.emplace_back(line); }
}  // namespace

TEST(CommandLine, ValuesThatFitAreTaken) {
  // The seed is 2^64 - 1, the largest 64-bit value; the next test refuses the number one above it.
  const CommandLine c = parse({"--headless", "--frames", "120", "--seed", "18446744073709551615", "--size", "1920x1080",
                               "--threads", "3", "--screenshot", "a.png", "--demo"});
  // -1 means the arguments ask for no exit. --help and --version give 0, a usage error gives 2.
  EXPECT_EQ(c.exit_code, -1);
  EXPECT_TRUE(c.messages.empty());
  EXPECT_TRUE(c.headless && c.demo && c.seeded);
  EXPECT_EQ(c.frames, 120);
  EXPECT_EQ(c.seed, 18446744073709551615ULL);
  EXPECT_EQ(c.width, 1920);
  EXPECT_EQ(c.height, 1080);
  EXPECT_EQ(c.threads, 3);
  EXPECT_EQ(c.screenshot, "a.png");
  // --headless without --frames runs 60 frames; without either option the count stays at -1, as
  // the next test expects.
  EXPECT_EQ(parse({"--headless"}).frames, 60);
  EXPECT_FALSE(c.fps);
  EXPECT_TRUE(parse({"--fps"}).fps);
  EXPECT_TRUE(parse({"--fps"}).messages.empty());
  EXPECT_NE(std::string(command_line_help()).find("--fps"), std::string::npos);
  EXPECT_EQ(parse({"--help"}).exit_code, 0);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_EQ(parse({"--version"}).exit_code, 0);
}

TEST(CommandLine, ValuesThatDoNotFitGetAClearMessageAndTheDefault) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
    int exit_code;
  };
  // Two outcomes are told apart: a value that is refused leaves -1, so the game would go on with
  // its default, while a missing or empty value or an unknown option gives 2. 0x100 is read as
  // width 0 and height 100, not as a hexadecimal number, hence "does not fit". 16384x16384 has
  // sides within range, so only the limit on the area refuses it.
  const Case cases[] = {
      {{"--frames", "99999999999999999999"}, "--frames 99999999999999999999 does not fit", -1},
      {{"--frames", "-3"}, "does not fit: from 0 to", -1},
      {{"--frames", "12x"}, "is not a whole number of frames", -1},
      {{"--seed", "-1"}, "--seed -1 does not fit: seeds are whole numbers from 0", -1},
      {{"--seed", "18446744073709551616"}, "does not fit", -1},
      {{"--seed", "abc"}, "is not a whole number", -1},
      {{"--screenshot", ""}, "--screenshot needs a file name", 2},
      {{"--size", "16384x16384"}, "is too large: at most 33177600 pixels", -1},
      {{"--size", "20000x10"}, "does not fit: each side from 1 to 16384", -1},
      {{"--size", "99999999999999999999x2"}, "does not fit", -1},
      {{"--size", "0x100"}, "does not fit", -1},
      {{"--size", "wide"}, "is not WIDTHxHEIGHT", -1},
      {{"--threads", "0"}, "is not from 1 to 1024", -1},
      {{"--frames"}, "--frames needs a value", 2},
      {{"--bogus"}, "unknown option --bogus", 2},
  };
  for (const Case& k : cases) {
    const CommandLine c = parse(k.args);
    EXPECT_TRUE(says(c, k.message)) << k.args[0] << " " << (k.args.size() > 1 ? k.args[1] : "") << ": "
                                    << (c.messages.empty() ? "(nothing said)" : c.messages[0]);
    EXPECT_EQ(c.exit_code, k.exit_code) << k.message;
    // The four defaults are checked in every case, whichever option was refused. This works
    // because no case also carries a valid value for another option.
    EXPECT_EQ(c.frames, -1) << k.message;
    EXPECT_FALSE(c.seeded) << k.message;
    EXPECT_EQ(c.width, 0) << k.message;
    EXPECT_EQ(c.threads, 0) << k.message;
  }
  // The largest area that fits: 7680 x 4320, in any shape.
  EXPECT_EQ(parse({"--size", "7680x4320"}).width, 7680);
  // 16384 x 2025 is 33177600, exactly the limit, and its width is also the longest side allowed.
  EXPECT_EQ(parse({"--size", "16384x2025"}).width, 16384);
}

TEST(CommandLine, AHeadlessScreenshotThatCannotBeWrittenFails) {
  TempDataDir dir;
  // The folder is never created, so the path cannot be opened for writing. The string must outlive
  // argv, which holds only a pointer into it.
  const std::string bad = (dir.path() / "no_such_folder" / "shot.png").string();
  const char* argv[] = {"granul", "--headless", "--frames",     "2",        "--seed", "1",
                        "--size", "240x320",    "--screenshot", bad.c_str()};
  engine::set_log_sink(keep_line);
  EXPECT_NE(granul_main(10, argv), 0);
  engine::set_log_sink(nullptr);
}

// GRANUL_ASSETS gets the check the folders looked in get: one without the game's assets is named
// and the game stops before opening anything.
TEST(CommandLine, AnAssetFolderWithoutTheAssetsStopsTheGameAndIsNamed) {
  TempDataDir dir;
  const std::filesystem::path empty = dir.path() / "empty_assets";
  std::filesystem::create_directories(empty);
  // The unnamed stream closes at the end of the statement, so the file is on disk before a case
  // uses it as a folder.
  std::ofstream(dir.path() / "a_file") << "x";
  struct Case {
    std::string folder;
    const char* says;
  };
  const Case cases[] = {{empty.string(), "holds no translations/en.json"},
                        {(dir.path() / "missing").string(), "does not exist"},
                        {(dir.path() / "a_file").string(), "is not a folder"}};
  const char* argv[] = {"granul", "--headless", "--frames", "1"};
  for (const Case& c : cases) {
    setenv("GRANUL_ASSETS", c.folder.c_str(), 1);
    // The message is looked for on stderr, not through the log sink. GoogleTest allows one stderr
    // capture at a time, so each must be collected before the next pass begins.
    testing::internal::CaptureStderr();
    const int rc = granul_main(4, argv);
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("GRANUL_ASSETS");
    EXPECT_EQ(rc, 1) << c.folder;
    EXPECT_NE(err.find(c.folder), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  // The real folder passes.
  setenv("GRANUL_ASSETS", GRANUL_ASSET_DIR, 1);
  EXPECT_EQ(granul_main(4, argv), 0);
  unsetenv("GRANUL_ASSETS");
}

// Runs the real window under SDL's offscreen driver: the GL test group.
TEST(GlCommandLine, AWindowedScreenshotThatCannotBeWrittenFails) {
  // Set before granul_main runs, because SDL reads the variable when its video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);  // OpenAL's silent device, not the machine's
  TempDataDir dir;
  const std::string bad = (dir.path() / "no_such_folder" / "shot.png").string();
  const std::string good = (dir.path() / "shot.png").string();
  const char* argv[] = {"granul", "--frames", "3", "--seed", "1", "--size", "240x320", "--screenshot", bad.c_str()};
  logged.clear();
  engine::set_log_sink(keep_line);
  const int failed = granul_main(9, argv);
  // Entry 8 is the screenshot path, so the second run differs from the first only in where it
  // writes. Both runs add to the same log.
  argv[8] = good.c_str();
  const int written = granul_main(9, argv);
  engine::set_log_sink(nullptr);
  unsetenv("ALSOFT_DRIVERS");
  EXPECT_NE(failed, 0);
  EXPECT_EQ(written, 0);
  EXPECT_TRUE(std::filesystem::exists(good));
  // Start-up names the video driver, and says the offscreen one shows nothing.
  bool named = false, warned = false;
  // One matching line anywhere is enough for each flag. The driver's name must be a whole line,
  // while the warning must hold both of its parts in a single line.
  for (const std::string& l : logged) {
    named |= l == "granul: video driver offscreen";
    warned |= l.find("\"offscreen\" video driver shows no window") != std::string::npos &&
              l.find("--headless") != std::string::npos;
  }
  EXPECT_TRUE(named);
  EXPECT_TRUE(warned);
}

TEST(CommandLine, VideoDriversThatShowNoWindowAreKnown) {
  for (const char* d : {"x11", "wayland", "KMSDRM", "windows", "cocoa", "android"})
    EXPECT_TRUE(engine::video_driver_shows_window(d)) << d;
  for (const char* d : {"offscreen", "dummy", "evdev"}) EXPECT_FALSE(engine::video_driver_shows_window(d)) << d;
}

TEST(CommandLine, AWorldToOpenAndTheShareOptions) {
  // An argument that is not an option is taken as the world to open, here ahead of the options; a
  // link is kept just as it was typed.
  const CommandLine open = parse({"castle.granul", "--seed", "3"});
  EXPECT_EQ(open.exit_code, -1);
  EXPECT_EQ(open.open_world, "castle.granul");
  EXPECT_EQ(parse({"http://127.0.0.1:8080/#w=R1JB"}).open_world, "http://127.0.0.1:8080/#w=R1JB");
  const CommandLine link = parse({"--share-link", "3"});
  EXPECT_EQ(link.share_link_of, "3");
  EXPECT_EQ(parse({"--clip", "c.webp", "--headless"}).clip, "c.webp");
  // A second world, an empty value or a missing one is a usage error.
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"a.granul", "b.granul"}, {"--share-link", ""}, {"--share-link"}, {"--clip", ""}, {"--clip"}}) {
    const CommandLine c = parse(args);
    EXPECT_EQ(c.exit_code, 2) << args.front();
    EXPECT_FALSE(c.messages.empty());
  }
  EXPECT_NE(std::string(command_line_help()).find("--share-link"), std::string::npos);
  EXPECT_NE(std::string(command_line_help()).find("--clip"), std::string::npos);
}

TEST(CommandLine, AWorldFileGivenIsOpenedAndADamagedOneIsSaidAndSkipped) {
  TempDataDir dir;
  const std::string good = (dir.path() / "castle.granul").string();
  const std::string bad = (dir.path() / "broken.granul").string();
  {
    // This world serves only to produce the bytes of a valid file, and the block ends its life
    // before the game is run.
    auto w = make_world(60, 40, -1, 1, 1);
    w->grid()._set_cell(30, 30, 1);
    const std::string bytes = w->grid()._export_world_bytes();
    std::ofstream(good, std::ios::binary) << bytes;
    // Keeping the first half of the bytes gives a file that starts correctly and breaks off.
    std::ofstream(bad, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  const std::string shot = (dir.path() / "shot.png").string();
  // Empties the log first, so the checks after a run see only that run's lines.
  auto run = [&](const std::string& world) {
    const char* argv[] = {"granul", "--headless", "--frames", "30", "--seed", "1", "--size", "240x320", world.c_str()};
    logged.clear();
    engine::set_log_sink(keep_line);
    const int rc = granul_main(9, argv);
    engine::set_log_sink(nullptr);
    return rc;
  };
  auto logged_has = [](const std::string& part) {
    return std::any_of(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
  };
  EXPECT_EQ(run(good), 0);
  EXPECT_TRUE(logged_has("share: opened a world of 60 x 40 cells"));
  // The return code is 0 for the damaged file too, so only the log shows that it was skipped.
  // --share-link has nothing to fall back on and returns 1 for the same file.
  EXPECT_EQ(run(bad), 0);  // the game runs on with its own world
  EXPECT_TRUE(logged_has("share: the world was not opened"));

  // --share-link prints a link for a good file and refuses a damaged one.
  const char* share_good[] = {"granul", "--share-link", good.c_str()};
  const char* share_bad[] = {"granul", "--share-link", bad.c_str()};
  EXPECT_EQ(granul_main(3, share_good), 0);
  EXPECT_EQ(granul_main(3, share_bad), 1);
  const char* share_link[] = {"granul", "--share-link", "http://127.0.0.1:8080/#w=R1JBTlVMIFdPUkxE"};
  EXPECT_EQ(granul_main(3, share_link), 1);  // a link cut short
}
