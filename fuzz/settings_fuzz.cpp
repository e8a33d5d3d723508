// Feeds arbitrary bytes to the tool-settings reader: whatever the file holds, loading it must
// neither crash nor leave a setting outside its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/game/headless_world.h"

namespace {
void quiet(std::string_view) {}

const std::string& data_dir() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "granul_settings_fuzz";
    std::filesystem::create_directories(d);
    engine::platform::set_user_data_dir(d.string());
    return d.string() + "/";
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::set_log_sink(quiet);
  static HeadlessWorld world([] {
    WorldOptions o;
    o.grid_width = 16;
    o.grid_height = 16;
    o.threads = 1;
    return o;
  }());
  {
    std::ofstream out(data_dir() + "tools_settings.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  GranulGrid& g = world.grid();
  g._load_tool_settings();
  if (g.brush_radius < 0 || g.brush_radius > 64 || !(g.game_volume >= 0.0 && g.game_volume <= 1.5)) std::abort();
  return 0;
}
