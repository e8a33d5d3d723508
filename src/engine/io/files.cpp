/*
 * Reads and writes whole files in the per-user data folder, and reads others by full path. A plain
 * name becomes a path through data_path, which gives an empty string for a refused name; the
 * callers test for that. Data files have a link resolved first, then are opened and checked under
 * a size limit. Writes are staged as a temporary file beside the target, flushed, and renamed over
 * it by commit_staged, so a reader sees the old content or the new. Check lines and JSON are
 * layers on top of these two paths, and remove_stale_temp_files clears what an interrupted save
 * left.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/core/log.h"
#include "engine/io/checksum.h"
#include "engine/platform/platform.h"
#include "engine/platform/web.h"

namespace engine::io {

namespace fs = std::filesystem;

// With no slash allowed, a name cannot lead into another folder; ".." is refused anywhere, so
// "a..b" fails too.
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
  // Joined without a separator, so user_data_dir must end in a slash itself.
  return platform::user_data_dir() + std::string(name);
}

namespace {

// The data folder as the system resolves it, for telling where a link leads.
std::string real_data_dir() {
  std::error_code ec;
  // weakly_canonical also works when the folder does not exist yet. The trailing slashes go
  // because lies_inside expects the slash right after dir.
  std::string dir = fs::weakly_canonical(platform::user_data_dir(), ec).string();
  if (ec) dir = platform::user_data_dir();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The slash test keeps siblings apart: "/data/app2/x" starts with "/data/app" but has '2' where
// the slash must be. The size test comes first so that the index is in range.
bool lies_inside(const std::string& dir, const std::string& path) {
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

// Missing stays quiet, while Refused has been logged. Only with Plain may open_path be used; Plain
// rules out links, not folders or pipes.
enum class Resolved { Plain, Missing, Refused };

// The path to open for a data file: itself, or where its link leads when that is inside the
// data folder. `*open_path` is then opened without following any further link.
Resolved resolve_data_file(const std::string& path, std::string* open_path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Resolved::Missing;
    log_line("io: cannot look at " + path + ": " + std::strerror(errno));
    return Resolved::Refused;
  }
  *open_path = path;
  if (!S_ISLNK(st.st_mode)) return Resolved::Plain;
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  if (ec) {
    log_line("io: " + path + " is a link to nothing that can be read (" + ec.message() + "); ignored");
    return Resolved::Refused;
  }
  if (!lies_inside(real_data_dir(), target.string())) {
    log_line("io: " + path + " is a link to " + target.string() + ", outside the data folder; ignored");
    return Resolved::Refused;
  }
  *open_path = target.string();
  return Resolved::Plain;
}

std::optional<std::string> read_open_file(const std::string& path, std::size_t max_bytes, int extra_flags);

}  // namespace

bool data_file_exists(std::string_view name) {
  std::string p = data_path(name), real;
  if (p.empty() || resolve_data_file(p, &real) != Resolved::Plain) return false;
  struct stat st {};
  return ::lstat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Takes a full path as it is: there is no name check, and links are followed wherever they lead.
std::optional<std::string> read_file_path(const std::string& path, std::size_t max_bytes) {
  return read_open_file(path, max_bytes, 0);
}

namespace {

std::optional<std::string> read_open_file(const std::string& path, std::size_t max_bytes, int extra_flags) {
  // O_NONBLOCK: opening a named pipe must not wait for a writer. The checks are made on the
  // open descriptor, so the file cannot be swapped between the check and the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extra_flags);
  if (fd < 0) {
    if (errno == ELOOP && (extra_flags & O_NOFOLLOW)) {
      log_line("io: " + path + " turned into a link while it was opened; ignored");
      return std::nullopt;
    }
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
    const char* what = S_ISDIR(st.st_mode)                          ? "a folder"
                       : S_ISFIFO(st.st_mode)                       ? "a named pipe"
                       : S_ISSOCK(st.st_mode)                       ? "a socket"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                    : "something else";
    log_line("io: " + path + " is not a regular file (it is " + what + "); ignored");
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
  // The end shows only when read returns 0, so a full buffer grows once more. A 100-byte file
  // fills its 100 bytes, the buffer grows to 4096 (or to max_bytes + 1 if that is smaller), and
  // the next read gives 0.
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

}  // namespace

std::optional<std::string> read_data_file(std::string_view name, std::size_t max_bytes) {
  std::string p = data_path(name), real;
  if (p.empty() || resolve_data_file(p, &real) != Resolved::Plain) return std::nullopt;
  // The path has been resolved already, so a link met now appeared since then; O_NOFOLLOW makes
  // the open fail.
  return read_open_file(real, max_bytes, O_NOFOLLOW);
}

namespace {
std::atomic<int> crashes_before_rename{0};
std::atomic<bool> first_cleanup_done{false};

// write may take only part of the bytes, so the loop goes on from done; on failure errno is left
// for stage_file to report.
bool write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ::ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a rename in the folder survive a power cut. The browser's files live in memory and reach
// IndexedDB through the page instead.
void sync_folder(const fs::path& dir) {
  if (web::in_browser()) return;
  // parent_path is empty for a bare file name, which means the current folder.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    log_line("io: cannot open the folder " + dir.string() + " to flush it: " + std::strerror(errno));
    return;
  }
  // EINVAL means the file system cannot flush folders. Other failures are only logged, as the
  // rename or removal has already happened.
  if (::fsync(fd) != 0 && errno != EINVAL)
    log_line("io: flushing the folder " + dir.string() + " failed: " + std::strerror(errno));
  ::close(fd);
}

std::string random_suffix() {
  thread_local std::mt19937_64 rng{std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32)};
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rng()));
  return buf;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool process_alive(long pid) {
  if (web::in_browser()) return false;  // one game per page, and no other processes to ask about
  // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does but may
  // not be signalled by us.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
}  // namespace

void simulate_crash_before_rename(int count) { crashes_before_rename = count; }

// Accepts "a.cfg.tmp-42-0123456789abcdef" and "a.cfg.tmp42", both giving 42. The first form must
// match what stage_file and random_suffix write, so change them together. pid may be null and is
// set only on true.
bool is_temp_file_name(std::string_view name, long* pid) {
  std::size_t at = name.rfind(".tmp");
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view rest = name.substr(at + 4);
  std::string_view digits;
  if (!rest.empty() && rest[0] == '-') {
    // ours: "-<pid>-<16 hex digits>"
    rest.remove_prefix(1);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return false;
    digits = rest.substr(0, dash);
    std::string_view hex = rest.substr(dash + 1);
    const bool is_hex = hex.size() == 16 && std::all_of(hex.begin(), hex.end(), [](char c) {
                          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                        });
    if (!is_hex) return false;
  } else {
    digits = rest;  // earlier versions: ".tmp<pid>"
  }
  if (!all_digits(digits)) return false;
  if (pid) *pid = std::stol(std::string(digits));
  return true;
}

// The first call must come before this process stages a file, because it treats files with our own
// id as left over.
int remove_stale_temp_files() {
  const bool first = !first_cleanup_done.exchange(true);
  const std::string dir = platform::user_data_dir();
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  if (ec) return 0;
  int removed = 0;
  std::uintmax_t bytes = 0;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    long pid = 0;
    if (!is_temp_file_name(name, &pid)) continue;
    // Process ids are reused, so on the first call a file with our own id came from a dead
    // process; later it may be a save in progress and is kept.
    const bool ours_now = pid == static_cast<long>(::getpid()) && !first;
    if (ours_now || (pid != static_cast<long>(::getpid()) && process_alive(pid))) continue;
    // lstat and unlink act on a link itself, not on its target.
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (::unlink(it->path().c_str()) == 0) {
      ++removed;
      bytes += S_ISREG(st.st_mode) ? static_cast<std::uintmax_t>(st.st_size) : 0;
    } else {
      log_line("io: cannot remove the left-over " + it->path().string() + ": " + std::strerror(errno));
    }
  }
  if (removed > 0) {
    log_line("io: removed " + std::to_string(removed) + " temporary file(s) (" + std::to_string(bytes) +
             " bytes) left by a save that was cut short");
    web::flush_user_files();
  }
  return removed;
}

bool stage_file(const std::string& path, std::string_view bytes, StagedFile& out) {
  out = StagedFile{};
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Created exclusively under a fresh name: a file or link already there is never written through.
  int fd = -1;
  std::string tmp;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    // Same folder as the target, because rename cannot cross file systems.
    tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + random_suffix();
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Only a name clash is worth another suffix.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    log_line("io: cannot create a temporary file for " + path + ": " + std::strerror(errno));
    return false;
  }
  bool ok = write_all(fd, bytes);
  // errno is kept at once, since the calls that follow may overwrite it.
  int err = ok ? 0 : errno;
  // The data must reach the disk before the rename, or a power cut could leave the target name on
  // an empty or partial file. EINVAL marks a file that does not support fsync and is accepted.
  if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false, err = errno;
  // close can report a late write error; the first error found is the one kept.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (!ok) {
    log_line("io: writing " + tmp + " failed: " + std::strerror(err ? err : EIO));
    ::unlink(tmp.c_str());
    return false;
  }
  // Filled in only now, so after a failure temp is empty and commit_staged refuses the whole set.
  out.target = path;
  out.temp = tmp;
  return true;
}

bool stage_data_file(std::string_view name, std::string_view bytes, StagedFile& out) {
  std::string p = data_path(name);
  return !p.empty() && stage_file(p, bytes, out);
}

void discard_staged(StagedFile& file) {
  if (!file.temp.empty()) ::unlink(file.temp.c_str());
  file.temp.clear();
}

// Each file is replaced atomically, the set is not. With an unstaged entry nothing is renamed; but
// if the second of three renames fails, the first stays replaced and the other two are discarded.
bool commit_staged(std::vector<StagedFile>& files) {
  bool ok = true;
  for (StagedFile& f : files) ok = ok && !f.temp.empty();
  if (ok && crashes_before_rename.load() > 0) {
    --crashes_before_rename;
    log_line("io: stopped before replacing " + (files.empty() ? std::string("nothing") : files.front().target) +
             " (simulated crash)");
    return false;  // the temporary files stay, as a dead process leaves them
  }
  std::vector<fs::path> folders;
  bool renamed_any = false;
  for (StagedFile& f : files) {
    if (!ok) {
      discard_staged(f);
      continue;
    }
    if (::rename(f.temp.c_str(), f.target.c_str()) != 0) {
      log_line("io: cannot replace " + f.target + ": " + std::strerror(errno));
      discard_staged(f);
      ok = false;
      continue;
    }
    f.temp.clear();
    renamed_any = true;
    const fs::path folder = fs::path(f.target).parent_path();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  // Done after the renames and once per folder, so several files in one folder cost one flush.
  for (const fs::path& folder : folders) sync_folder(folder);
  if (renamed_any) web::flush_user_files();
  return ok;
}

bool replace_file_atomically(const std::string& path, std::string_view bytes) {
  std::vector<StagedFile> staged(1);
  if (!stage_file(path, bytes, staged[0])) return false;
  return commit_staged(staged);
}

// The rename takes the place of a link under this name; the file it led to is left alone.
bool write_data_file(std::string_view name, std::string_view bytes) {
  std::string p = data_path(name);
  return !p.empty() && replace_file_atomically(p, bytes);
}

bool remove_data_file(std::string_view name) {
  std::string p = data_path(name);
  std::error_code ec;
  // False covers a refused name, a missing file and a failed removal alike.
  const bool removed = !p.empty() && fs::remove(p, ec);
  if (removed) {
    sync_folder(fs::path(p).parent_path());
    web::flush_user_files();
  }
  return removed;
}

namespace {
// Starts with '#' so that ConfigFile::parse takes the line for a comment.
constexpr std::string_view CHECK_MARK = "#crc32 ";
constexpr std::size_t CHECK_DIGITS = 8;
}  // namespace

// The newline is added before the sum is taken, so the sum covers it and it comes back on reading:
// "a" is stored as "a\n" plus the check line and read as "a\n". Empty text has the sum 00000000.
std::string with_check_line(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out.back() != '\n') out += '\n';
  char hex[CHECK_DIGITS + 1];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(crc32(out)));
  out += CHECK_MARK;
  out += hex;
  out += '\n';
  return out;
}

std::optional<std::string> without_check_line(std::string_view text, std::string_view origin) {
  // The last mark counts, so the text itself may contain earlier ones.
  const std::size_t at = text.rfind(CHECK_MARK);
  if (at == std::string_view::npos) return std::string(text);  // written before files carried a check
  const std::string_view line = text.substr(at);
  // The check must be a line of its own at the very end of the text: 7 + 8 + 1 = 16 bytes from the
  // mark, so a file cut off inside it fails.
  const bool shaped =
      (at == 0 || text[at - 1] == '\n') && line.size() == CHECK_MARK.size() + CHECK_DIGITS + 1 && line.back() == '\n';
  unsigned long want = 0;
  if (shaped) {
    const std::string digits(line.substr(CHECK_MARK.size(), CHECK_DIGITS));
    char* end = nullptr;
    want = std::strtoul(digits.c_str(), &end, 16);
    if (end != digits.c_str() + CHECK_DIGITS) want = ~0ul;
  }
  if (!shaped || want != crc32(text.substr(0, at))) {
    log_line("io: " + std::string(origin) + " is damaged (its content does not match its check); ignored");
    return std::nullopt;
  }
  return std::string(text.substr(0, at));
}

bool write_checked_text(std::string_view name, std::string_view text) {
  return write_data_file(name, with_check_line(text));
}

std::optional<std::string> read_checked_text(std::string_view name, std::size_t max_bytes) {
  // max_bytes counts the stored file, including the 16 bytes of the check line.
  auto text = read_data_file(name, max_bytes);
  if (!text) return std::nullopt;
  return without_check_line(*text, name);
}

std::optional<nlohmann::json> read_json_path(const std::string& path, std::size_t max_bytes) {
  auto text = read_file_path(path, max_bytes);
  if (!text) return std::nullopt;
  // The false turns exceptions off; a syntax error gives a discarded value instead.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    log_line("io: " + path + " is not valid JSON; ignored");
    return std::nullopt;
  }
  return j;
}

std::optional<nlohmann::json> read_json(std::string_view name, std::size_t max_bytes) {
  auto text = read_data_file(name, max_bytes);
  if (!text) return std::nullopt;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    log_line("io: " + data_path(name) + " is not valid JSON; ignored");
    return std::nullopt;
  }
  return j;
}

bool write_json(std::string_view name, const nlohmann::json& value) {
  std::string text;
  try {
    // Encoded in full before the file is touched, so a failure keeps the old one.
    text = value.dump(2);
  } catch (const std::exception& e) {
    // Invalid UTF-8 in a string: refuse the write instead of throwing out of the save.
    log_line(std::string("io: cannot encode JSON for ") + std::string(name) + ": " + e.what());
    return false;
  }
  return write_data_file(name, text + "\n");
}

}  // namespace engine::io
