// Feeds orientation.save: any bytes read back as one of the three choices; a choice written
// through the game's own writer reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  const std::string& dir = fuzz::data_dir("orientation");
  GranulGrid& g = fuzz::small_world();
  fuzz::write_file(dir + "orientation.save", data, size);
  g._load_orientation_setting();
  const int got = g.current_orientation_setting;
  if (got < 0 || got > 2) std::abort();
  g.saves._save_orientation_setting(got);
  g.current_orientation_setting = -5;
  g._load_orientation_setting();
  if (g.current_orientation_setting != got) std::abort();
  return 0;
}
