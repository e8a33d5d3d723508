// Feeds arbitrary bytes to the achievements.cfg reader: whatever the file holds, loading it
// must neither crash nor leave a record outside the catalogue's rules (a seen flag only where it
// can be, tornado kinds distinct and 0-3), and what the reader keeps must write back and read
// again to the same values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/io/config_file.h"
#include "fuzz_support.h"
#include "granul/game/headless_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  const std::string& dir = fuzz::data_dir("achievements");
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::io::ConfigFile first;
  first.parse(text);
  engine::io::ConfigFile second;
  if (second.parse(first.to_text()) != 0 || second.to_text() != first.to_text()) std::abort();

  fuzz::write_file(dir + "achievements.cfg", data, size);
  WorldOptions o;
  o.grid_width = 8;
  o.grid_height = 8;
  o.threads = 1;
  HeadlessWorld world(o);
  GranulGrid& g = world.grid();
  g._load_global_achievements();
  for (const AchievementRecord& a : g.achievements) {
    if (!a.has_discovered && !a.discovered.empty()) std::abort();
    std::vector<int> kinds = a.discovered;
    std::sort(kinds.begin(), kinds.end());
    if (std::adjacent_find(kinds.begin(), kinds.end()) != kinds.end()) std::abort();
    for (int k : kinds)
      if (k < 0 || k >= TORNADO_KINDS) std::abort();
  }
  return 0;
}
