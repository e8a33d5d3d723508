/*
 * Creating a TempDataDir makes a randomly named folder and sets it as the data directory;
 * destroying it deletes the folder and clears the setting. Keep one alive at a time, since the end
 * of one clears the setting for both.
 */
#pragma once
// Points the per-user data directory at a fresh temporary folder for one test.
#include <filesystem>
#include <random>
#include <string>

#include "engine/platform/platform.h"

class TempDataDir {
 public:
  TempDataDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("granul_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
    engine::platform::set_user_data_dir(path_.string());
  }
  ~TempDataDir() {
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    engine::platform::set_user_data_dir({});
  }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
