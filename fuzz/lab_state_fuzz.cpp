// Feeds arbitrary bytes to the lab reader, both as lab_state.json and as a save slot's lab
// data: whatever arrives, every slot ends inside its ranges and the catalogue stays usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/game/headless_world.h"

namespace {
void quiet(std::string_view) {}

const std::string& data_dir() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "granul_lab_fuzz";
    std::filesystem::create_directories(d);
    engine::platform::set_user_data_dir(d.string());
    return d.string() + "/";
  }();
  return dir;
}

void check(const GranulGrid& g) {
  for (const LabSlot& d : g.lab_custom_data) {
    if (d.mix < 0 || d.mix > 2 || d.grav < -1 || d.grav > 3 || d.state < -1 || d.state > 3) std::abort();
    if (d.name.size() > LAB_NAME_MAX_CHARS * 4) std::abort();
    for (const auto& t : d.tags)
      if (!GranulMaterial::tag_from_name(t)) std::abort();
  }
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
  GranulGrid& g = world.grid();
  {
    std::ofstream out(data_dir() + "lab_state.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  g.lab_custom_data = {};
  g._load_lab_state();
  check(g);
  const auto j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (!j.is_discarded()) {
    g._restore_lab_data(j);
    if (j.is_object() && j.contains("data")) g._restore_lab_data(j["data"]);
    check(g);
  }
  return 0;
}
