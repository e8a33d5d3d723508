/*
 * Answers the game's requests to the system through SDL and the standard library, or through the
 * web module in a browser. The adapter name and the user data folder share one mutex, while the
 * text-input and back flags are atomics. The executable's folder and the asset search are worked
 * out once and kept; the user data folder is settled on first request unless it was set before.
 * The headless flag decides whether links and message boxes reach the system or only the log, so
 * it has to be set before them.
 */
#include "engine/platform/platform.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/web.h"

namespace engine::platform {

namespace {
std::mutex g_mutex;
std::string g_gpu = "none";
std::string g_user_dir;
bool g_headless = false;
// Taken during static initialisation, so ticks_msec() counts from about the process's start. The
// steady clock does not jump when the system time is changed.
const auto g_start = std::chrono::steady_clock::now();
}  // namespace

std::string platform_name() { return SDL_GetPlatform(); }

bool is_mobile() {
  // In the browser a phone is told by its finger-sized pointer.
  if (web::in_browser()) return web::touch_screen();
  const std::string p = platform_name();
  return p == "Android" || p == "iOS";
}

void request_orientation(Orientation o) {
  if (!is_mobile()) return;
  if (web::in_browser()) {
    web::lock_screen(o == Orientation::SensorPortrait    ? web::ScreenLock::Portrait
                     : o == Orientation::SensorLandscape ? web::ScreenLock::Landscape
                                                         : web::ScreenLock::Any);
    return;
  }
  // SDL takes a space-separated list of allowed orientations. Sensor keeps all four; the other two
  // values narrow it to one pair.
  const char* hint = "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown";
  if (o == Orientation::SensorPortrait) hint = "Portrait PortraitUpsideDown";
  if (o == Orientation::SensorLandscape) hint = "LandscapeLeft LandscapeRight";
  SDL_SetHint(SDL_HINT_ORIENTATIONS, hint);
}

namespace {
std::atomic<bool> g_text_input{false};
}  // namespace

void set_text_input(bool on, std::string_view text) {
  // Stored first and in every case, so text_input_on() reports the last request even when there is
  // no video subsystem to pass it to.
  g_text_input = on;
  if (web::in_browser()) {
    web::text_input(on, text);
  } else if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (on)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

bool text_input_on() { return g_text_input; }

namespace {
std::atomic<bool> g_back_wanted{false};
}  // namespace

// exchange returns the old value in the same atomic step, so two threads asking for the same state
// send the page one message, not two.
void set_back_wanted(bool on) {
  // The page is told of changes only: each one moves its history.
  if (g_back_wanted.exchange(on) != on && web::in_browser()) web::catch_back(on);
}

bool back_wanted() { return g_back_wanted; }

bool can_go_fullscreen() { return web::in_browser() && web::can_go_fullscreen(); }

void toggle_fullscreen() {
  if (web::in_browser()) web::toggle_fullscreen();
}

std::string gpu_adapter_name() {
  std::lock_guard lock(g_mutex);
  return g_gpu;
}

void set_gpu_adapter_name(std::string name) {
  std::lock_guard lock(g_mutex);
  g_gpu = std::move(name);
}

std::int64_t unix_time() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::int64_t ticks_msec() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
}

LocalDateTime local_date_time() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0: tm_year 125 with tm_mon 0 becomes year 2025,
  // month 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

std::string system_locale() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // Only the first, most preferred locale is used: language "pt" with country "BR" gives
    // "pt_BR", and without a country just "pt".
    std::string out;
    if (locales[0].language) {
      out = locales[0].language;
      if (locales[0].country) out += std::string("_") + locales[0].country;
    }
    // The caller owns SDL's list; its strings have been copied into out by now.
    SDL_free(locales);
    if (!out.empty()) return out;
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v && std::string_view(v) != "C" && std::string_view(v) != "POSIX") {
      std::string s(v);
      // Drops the encoding: "de_DE.UTF-8" gives "de_DE". With no dot, find returns npos and substr
      // keeps the whole value.
      return s.substr(0, s.find('.'));
    }
  }
  return "en";
}

bool open_url(std::string_view url) {
  if (g_headless) {
    log_line("platform: would open " + std::string(url));
    return false;
  }
  if (SDL_OpenURL(std::string(url).c_str()) != 0) {
    log_line("platform: cannot open " + std::string(url) + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void alert(std::string_view title, std::string_view text) {
  // Logged before the headless check, so the text survives where no box can be shown.
  log_line(std::string(title) + ": " + std::string(text));
  if (g_headless) return;
  // SDL needs null-terminated strings, which a string_view does not promise.
  const std::string t(title), m(text);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), nullptr) != 0)
    log_line(std::string("platform: no message box: ") + SDL_GetError());
}

void set_headless(bool headless) { g_headless = headless; }

namespace {
// A folder holds the game's assets when the main translation table is there.
bool holds_assets(const std::filesystem::path& dir) {
  // The error_code overload turns a missing or unreadable folder into false instead of an
  // exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "translations" / "en.json", ec);
}

std::string with_slash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// Found once: the folders next to the executable never change while it runs.
const std::optional<std::string>& found_asset_dir() {
  // A failed search is kept as well: assets put in place later are not found until the next start.
  static const std::optional<std::string> found = []() -> std::optional<std::string> {
    for (const auto& dir : asset_search_dirs())
      if (holds_assets(dir)) return with_slash(dir);
    return std::nullopt;
  }();
  return found;
}
}  // namespace

std::string executable_dir() {
  static const std::string dir = [] {
    std::error_code ec;
    // On Linux this link names the real file, so starting the game through a symlink still finds
    // the data beside the actual executable. Where there is no such link, SDL's base path is used.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path().string();
    if (char* base = SDL_GetBasePath()) {
      std::string b = base;
      SDL_free(base);
      return b;
    }
    return std::string(".");
  }();
  return dir;
}

std::vector<std::string> asset_search_dirs() {
  const std::filesystem::path exe = executable_dir();
  // Build folder (a link to the source tree's assets), a prefix install (bin/, share/granul/),
  // the Debian package (games/, share/games/granul/), tools one folder down. Each installed
  // layout looks in its own data folder first, so a package and a prefix install under the same
  // /usr never take each other's assets.
  const auto prefix_data = exe / ".." / "share" / "granul";
  const auto games_data = exe / ".." / "share" / "games" / "granul";
  // For an executable in /usr/games the order is /usr/games/assets, /usr/share/games/granul,
  // /usr/share/granul, /usr/assets; in /usr/bin the middle two change places.
  const bool in_games = exe.filename() == "games";
  std::vector<std::string> dirs;
  for (const auto& d : {exe / "assets", in_games ? games_data : prefix_data, in_games ? prefix_data : games_data,
                        exe / ".." / "assets"})
    dirs.push_back(d.lexically_normal().string());
  return dirs;
}

std::string asset_folder_problem(const std::string& dir) {
  std::error_code ec;
  // Tested from the broadest cause to the narrowest, so the message names the first thing wrong.
  if (!std::filesystem::exists(dir, ec)) return "does not exist";
  if (!std::filesystem::is_directory(dir, ec)) return "is not a folder";
  if (!holds_assets(dir)) return "holds no translations/en.json";
  return {};
}

std::optional<std::string> asset_dir() {
  // Read on each call and taken unchecked: a wrong folder here does not fall back to the search.
  // An empty variable counts as unset.
  if (const char* env = std::getenv("GRANUL_ASSETS"); env && *env) return with_slash(env);
  return found_asset_dir();
}

std::string asset_path(std::string_view relative) {
  // With no assets anywhere the path still names the first folder looked in, so the load that
  // fails logs a path a person can check.
  const std::string base = asset_dir().value_or(with_slash(asset_search_dirs().front()));
  return base + std::string(relative);
}

bool read_text_file(const std::string& path, std::string& out) {
  auto text = io::read_file_path(path, io::RESOURCE_FILE_LIMIT);
  // On failure out keeps its earlier contents.
  if (!text) return false;
  out = std::move(*text);
  return true;
}

std::string user_data_dir() {
  // Held while the folder is chosen, so two first callers cannot both settle it. The mutex is not
  // re-entrant: nothing called from here may ask for the data folder or the adapter name.
  std::lock_guard lock(g_mutex);
  if (g_user_dir.empty()) {
    if (const char* env = std::getenv("GRANUL_USER_DIR"); env && *env) {
      g_user_dir = env;
    } else if (web::in_browser()) {
      g_user_dir = web::DATA_DIR;  // kept in IndexedDB by the page
    } else if (char* p = SDL_GetPrefPath("granul", "granul")) {
      g_user_dir = p;
      SDL_free(p);
    } else {
      // No usable XDG_DATA_HOME or HOME: the current folder, and the player is told where.
      std::error_code ec;
      const auto here = std::filesystem::absolute("granul_data", ec);
      g_user_dir = ec ? std::string("./granul_data/") : here.string();
      log_line(std::string("platform: no usable per-user data folder (") + SDL_GetError() +
               "); keeping the game's files in " + g_user_dir + "/");
    }
    if (g_user_dir.back() != '/') g_user_dir += '/';
    std::error_code ec;
    std::filesystem::create_directories(g_user_dir, ec);
    // The path is kept and returned even so, and later calls do not try to create the folder
    // again.
    if (ec) log_line("platform: cannot create the data folder " + g_user_dir + ": " + ec.message());
  }
  return g_user_dir;
}

void set_user_data_dir(std::string dir) {
  std::lock_guard lock(g_mutex);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  // An empty string makes the next user_data_dir() choose again. A folder given here is not
  // created by that call.
  g_user_dir = std::move(dir);
}

}  // namespace engine::platform
