#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/web.h"

namespace engine::io {

namespace fs = std::filesystem;

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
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

std::optional<std::string> read_file_path(const std::string& path, std::size_t max_bytes) {
  // O_NONBLOCK: opening a named pipe must not wait for a writer. The checks are made on the
  // open descriptor, so the file cannot be swapped between the check and the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) log_line("io: cannot open " + path + ": " + std::strerror(errno));
    return std::nullopt;  // missing: the caller's defaults, quietly
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    log_line("io: cannot read " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    log_line("io: " + path + " is not a regular file; ignored");
    return std::nullopt;
  }
  const auto too_big = [&](std::uint64_t size) {
    log_line("io: " + path + " holds " + std::to_string(size) + " bytes, more than the " + std::to_string(max_bytes) +
             " allowed for it; ignored");
  };
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    too_big(static_cast<std::uint64_t>(st.st_size));
    return std::nullopt;
  }
  // Regular files never block; clear the flag anyway so a slow disk reads normally.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Read at most one byte past the limit: a file that grew after fstat is caught here.
  std::string out(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == out.size()) {
      if (out.size() > max_bytes) break;
      out.resize(std::min(max_bytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
    }
    const ::ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      log_line("io: reading " + path + " failed: " + std::strerror(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > max_bytes) {
    too_big(got);
    return std::nullopt;
  }
  out.resize(got);
  return out;
}

std::optional<std::string> read_data_file(std::string_view name, std::size_t max_bytes) {
  std::string p = data_path(name);
  if (p.empty()) return std::nullopt;
  return read_file_path(p, max_bytes);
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
  web::flush_user_files();
  return true;
}

bool write_data_file(std::string_view name, std::string_view bytes) {
  std::string p = data_path(name);
  return !p.empty() && replace_file_atomically(p, bytes);
}

bool remove_data_file(std::string_view name) {
  std::string p = data_path(name);
  std::error_code ec;
  const bool removed = !p.empty() && fs::remove(p, ec);
  if (removed) web::flush_user_files();
  return removed;
}

std::optional<nlohmann::json> read_json_path(const std::string& path, std::size_t max_bytes) {
  auto text = read_file_path(path, max_bytes);
  if (!text) return std::nullopt;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    log_line("io: " + path + " is not valid JSON; ignored");
    return std::nullopt;
  }
  return j;
}

std::optional<nlohmann::json> read_json(std::string_view name, std::size_t max_bytes) {
  std::string p = data_path(name);
  if (p.empty()) return std::nullopt;
  return read_json_path(p, max_bytes);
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
