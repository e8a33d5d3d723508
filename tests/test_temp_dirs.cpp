/*
 * Creates folders for tests and lists them in pending(), which a gtest listener empties after each
 * test and once more at the end of the program.
 */
#include "test_temp_dirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "engine/platform/platform.h"

namespace {
std::vector<std::filesystem::path>& pending() {
  static std::vector<std::filesystem::path> dirs;
  return dirs;
}

void remove_pending() {
  if (pending().empty()) return;
  // Done before deleting, so the data directory does not point into a removed folder.
  engine::platform::set_user_data_dir({});
  for (const auto& d : pending()) {
    std::error_code ec;
    std::filesystem::remove_all(d, ec);
  }
  pending().clear();
}

struct RemoveAtTestEnd : ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { remove_pending(); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { remove_pending(); }
};

// Installed before the tests run (gtest_main builds no listener of its own for this).
const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RemoveAtTestEnd);
  return true;
}();
}  // namespace

std::filesystem::path test_temp_dir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("granul_" + name + "_" + std::to_string(::getpid()));
  std::error_code ec;
  // Clears leftovers, so asking twice for one name in a test empties the first folder.
  std::filesystem::remove_all(dir, ec);
  // Throws on failure, unlike the clean-up calls.
  std::filesystem::create_directories(dir);
  pending().push_back(dir);
  return dir;
}
