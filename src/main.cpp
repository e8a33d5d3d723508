// Granul: command line and start-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "granul/game/headless_world.h"

namespace {
void print_help() {
  std::puts(
      "usage: granul [options]\n"
      "  --headless        run without a window, GPU or sound device\n"
      "  --frames N        run N frames, then quit\n"
      "  --seed S          seed the random generators (reproducible runs)\n"
      "  --help            this text");
}
}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  long frames = -1;
  std::uint64_t seed = 0;
  bool seeded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "granul: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      print_help();
      return 0;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--frames") {
      frames = std::strtol(value(), nullptr, 10);
    } else if (arg == "--seed") {
      seed = std::strtoull(value(), nullptr, 10);
      seeded = true;
    } else {
      std::fprintf(stderr, "granul: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    }
  }
  if (!seeded) seed = std::random_device{}();
  (void)headless;
  WorldOptions options;
  options.seed = seed;
  HeadlessWorld world(options);
  world.step(frames < 0 ? 60 : static_cast<int>(frames));
  engine::log_line("granul: ran " + std::to_string(world->_frame_count) + " frames");
  return 0;
}
