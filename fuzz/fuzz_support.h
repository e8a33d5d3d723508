#pragma once
// What every fuzz target shares: its own temporary data folder, a quiet console, and a small
// one-thread world to read the files into.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/game/headless_world.h"

namespace fuzz {

// A folder of this target's own (named for it and the process, so parallel runs never share
// one), made the per-user data folder; removed when the process ends. In memory where the
// system offers it: the game's writes flush to disk, which would set the pace otherwise.
inline const std::string& data_dir(const char* target) {
  static const std::string dir = [target] {
    std::error_code ec;
    const std::filesystem::path base =
        ::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path(ec);
    const auto d = base / (std::string("granul_fuzz_") + target + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    engine::platform::set_user_data_dir(d.string());
    static const std::filesystem::path keep = d;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(keep, ec);
    });
    return d.string() + "/";
  }();
  return dir;
}

inline void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void quiet() {
  engine::set_log_sink([](std::string_view) {});
}

// One bare world for the whole run, made at the first call (at the size that call asks for).
inline GranulGrid& small_world(int width = 16, int height = 16) {
  static HeadlessWorld world([&] {
    WorldOptions o;
    o.grid_width = width;
    o.grid_height = height;
    o.threads = 1;
    return o;
  }());
  return world.grid();
}

}  // namespace fuzz
