// Every test of the binary keeps the game's data files in a temporary folder of its own, so no
// run reads or writes the player's real files (achievements.cfg, settings): tests that want a
// fresh folder still make a TempDataDir, which falls back to this one when it ends.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {
struct TestDataHome {
  std::filesystem::path dir;
  TestDataHome() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("granul_tests_home_" + std::to_string(rd()) + std::to_string(rd()));
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    ::setenv("GRANUL_USER_DIR", dir.c_str(), 1);
  }
  ~TestDataHome() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
const TestDataHome test_data_home;
}  // namespace
