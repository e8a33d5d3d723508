#pragma once
// The game's command line, parsed into options, and the whole program built on it (main() only
// calls granul_main). Every value is checked: numbers that do not fit, negative seeds, an empty
// screenshot name and window sizes too large to allocate get a clear message.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class App;
}

// Window (or pretend screen) sizes: each side, and the area, a 7680 x 4320 screen's worth.
constexpr long MAX_SIZE_SIDE = 16384;
constexpr long long MAX_SIZE_AREA = 7680LL * 4320LL;
constexpr long MAX_FRAMES = 2'000'000'000L;
constexpr int MAX_THREADS = 1024;

struct CommandLine {
  bool headless = false;
  bool demo = false;
  bool help = false;
  bool version = false;
  long frames = -1;  // -1: until the window closes (headless runs: 60)
  bool seeded = false;
  std::uint64_t seed = 0;
  std::string screenshot;
  std::string clip;           // --clip: the last seconds as an animated WebP, written after the last frame
  int width = 0, height = 0;  // 0: the default size
  int threads = 0;            // 0: every CPU
  bool fps = false;           // the frame-rate readout in the corner from the start
  // A world to open once the game has started: a ".granul" file's path or a "#w=" link.
  std::string open_world;
  // --share-link: a ".granul" file or a save slot (1-10) whose link is printed; the game does
  // not start.
  std::string share_link_of;
  // Set when the program must stop before it starts: 0 after --help or --version, 2 for a
  // usage error.
  int exit_code = -1;
  // What to tell the user on stderr, one line each, in order.
  std::vector<std::string> messages;
};

CommandLine parse_command_line(int argc, const char* const* argv);
const char* command_line_help();

// Opens a world given on the command line (a ".granul" file's path or a "#w=" link) once the
// world is ready, and every world file dropped on the window or handed over by the page.
void install_world_openers(engine::App& app, const std::string& open_world);

// The program: parses, runs the game (windowed or headless) and returns the exit status, which
// is non-zero whenever something asked for (a screenshot, a window) could not be done.
int granul_main(int argc, const char* const* argv);
