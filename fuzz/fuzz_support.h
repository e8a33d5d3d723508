#pragma once
// What every fuzz target shares: its own temporary data folder, and a quiet console.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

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

}  // namespace fuzz
