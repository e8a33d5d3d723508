#include "engine/io/files.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace engine::io {

namespace fs = std::filesystem;

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string data_path(std::string_view name) {
  if (!is_safe_file_name(name)) {
    log_line("io: refused the file name \"" + std::string(name) + "\"");
    return {};
  }
  return platform::user_data_dir() + std::string(name);
}

bool data_file_exists(std::string_view name) {
  std::string p = data_path(name);
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

std::optional<std::string> read_file_path(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;  // missing: the caller's defaults, quietly
  // A folder opens as a stream and reads as empty text; say what is there instead.
  if (!fs::is_regular_file(path, ec)) {
    log_line("io: " + path + " is not a file; ignored");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log_line("io: cannot open " + path);
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    log_line("io: reading " + path + " failed");
    return std::nullopt;
  }
  return ss.str();
}

std::optional<std::string> read_data_file(std::string_view name) {
  std::string p = data_path(name);
  if (p.empty()) return std::nullopt;
  return read_file_path(p);
}

namespace {
std::atomic<int> crashes_before_rename{0};
}  // namespace

void simulate_crash_before_rename(int count) { crashes_before_rename = count; }

bool replace_file_atomically(const std::string& path, std::string_view bytes) {
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
      log_line("io: cannot write " + tmp);
      return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
      log_line("io: writing " + tmp + " failed");
      fs::remove(tmp, ec);
      return false;
    }
  }
  if (crashes_before_rename.load() > 0) {
    --crashes_before_rename;
    log_line("io: stopped before replacing " + path + " (simulated crash)");
    return false;
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    log_line("io: cannot replace " + path + ": " + ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

bool write_data_file(std::string_view name, std::string_view bytes) {
  std::string p = data_path(name);
  return !p.empty() && replace_file_atomically(p, bytes);
}

bool remove_data_file(std::string_view name) {
  std::string p = data_path(name);
  std::error_code ec;
  return !p.empty() && fs::remove(p, ec);
}

std::optional<nlohmann::json> read_json_path(const std::string& path) {
  auto text = read_file_path(path);
  if (!text) return std::nullopt;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    log_line("io: " + path + " is not valid JSON; ignored");
    return std::nullopt;
  }
  return j;
}

std::optional<nlohmann::json> read_json(std::string_view name) {
  std::string p = data_path(name);
  if (p.empty()) return std::nullopt;
  return read_json_path(p);
}

bool write_json(std::string_view name, const nlohmann::json& value) {
  std::string text;
  try {
    text = value.dump(2);
  } catch (const std::exception& e) {
    // Invalid UTF-8 in a string: refuse the write instead of throwing out of the save.
    log_line(std::string("io: cannot encode JSON for ") + std::string(name) + ": " + e.what());
    return false;
  }
  return write_data_file(name, text + "\n");
}

}  // namespace engine::io
