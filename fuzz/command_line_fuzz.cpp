// Feeds the command-line parser: the input split at 0 bytes into arguments. Whatever is given,
// the options that come out are inside their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "granul/game/command_line.h"

// Turns the raw bytes into an argument list behind a fixed program name, parses it once and aborts
// if any resulting option breaks its rule, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  (void)fuzz::data_dir("command_line");
  std::vector<std::string> args{"granul"};
  std::string cur;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(data[i]);
    }
  }
  // The last argument has no 0 byte to close it: "a", 0, "b" gives granul, a, b, and empty input
  // still gives one empty argument.
  args.push_back(cur);
  std::vector<const char*> argv;
  // Pointers are taken only once args is complete, since a growing vector moves its strings and
  // would leave them dangling.
  for (const std::string& a : args) argv.push_back(a.c_str());
  const CommandLine c = parse_command_line(static_cast<int>(argv.size()), argv.data());
  // Width and height must be both zero or both in range; the product is widened first so it cannot
  // overflow int.
  const bool sized = (c.width == 0 && c.height == 0) ||
                     (c.width >= 1 && c.height >= 1 && c.width <= MAX_SIZE_SIDE && c.height <= MAX_SIZE_SIDE &&
                      static_cast<long long>(c.width) * c.height <= MAX_SIZE_AREA);
  const bool ok = sized && c.frames >= -1 && c.frames <= MAX_FRAMES && c.threads >= 0 && c.threads <= MAX_THREADS &&
                  (c.exit_code == -1 || c.exit_code == 0 || c.exit_code == 2) && (c.seeded || c.seed == 0);
  if (!ok) std::abort();
  return 0;
}
