#pragma once
// Folders a test writes into, under the system temp dir: each is removed when the test that
// asked for it ends (pass or fail), and the per-user data directory is pointed back home.
#include <filesystem>
#include <string>

// A fresh, empty folder named after `name` and this process.
std::filesystem::path test_temp_dir(const std::string& name);
