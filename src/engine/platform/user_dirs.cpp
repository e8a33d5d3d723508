/*
 * Finds the folders for a user's own files, builds names for new ones and puts text on the
 * clipboard. xdg_user_dir only works out a folder; unused_path_in creates the one it is given and
 * picks a free name in it, for which dated_file_name can supply the start. Failures come back as
 * an empty string or false, without a log line.
 */
#include "engine/platform/user_dirs.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_clipboard.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/io/files.h"

namespace engine::platform {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable and an empty one look the same to the callers.
  return v ? std::string(v) : std::string();
}

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures". Only "$HOME/..." and absolute
// paths are meant by the format; anything else is skipped.
std::string read_user_dirs_entry(const std::string& file, const std::string& var, const std::string& home) {
  auto text = io::read_file_path(file, 64 * 1024);
  if (!text) return {};
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    std::string_view line(text->data() + at, end - at);
    at = end + 1;
    // Comparing the "=" too keeps a longer variable name from matching; comment lines fail here as
    // well.
    if (line.substr(0, var.size() + 1) != var + "=") continue;
    line.remove_prefix(var.size() + 1);
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    line = line.substr(1, line.size() - 2);
    if (line.substr(0, 5) == "$HOME") {
      if (home.empty()) return {};
      // With home "/home/u", "$HOME/Pictures" leaves "/Pictures" after the first five characters
      // and gives "/home/u/Pictures".
      return home + std::string(line.substr(5));
    }
    if (!line.empty() && line.front() == '/') return std::string(line);
  }
  return {};
}

}  // namespace

std::string xdg_user_dir(std::string_view key, std::string_view fallback) {
  const std::string var = "XDG_" + std::string(key) + "_DIR";
  const std::string home = env("HOME");
  if (std::string direct = env(var.c_str()); !direct.empty() && direct.front() == '/') return direct;
  std::string config = env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is treated as unset. With no home either, config stays empty and
  // the file is not looked for.
  if (config.empty() || config.front() != '/') config = home.empty() ? std::string() : home + "/.config";
  if (!config.empty())
    if (std::string dir = read_user_dirs_entry(config + "/user-dirs.dirs", var, home); !dir.empty()) return dir;
  if (home.empty()) return {};
  return home + "/" + std::string(fallback);
}

std::string dated_file_name(std::string_view prefix, const LocalDateTime& t, std::string_view extension) {
  // A usual stamp, such as "-2025-01-02_03-04-05", takes 20 characters; snprintf cuts whatever
  // would not fit. Zero padding makes the names sort by time.
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "-%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return std::string(prefix) + stamp + std::string(extension);
}

std::string unused_path_in(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty()) return {};
  fs::create_directories(folder, ec);
  // Tested instead of the result of create_directories, which is false also when the folder
  // already exists.
  if (!fs::is_directory(folder, ec)) return {};
  const fs::path base(name);
  const std::string stem = base.stem().string(), ext = base.extension().string();
  // For "shot.png" this tries "shot.png", then "shot-2.png" up to "shot-999.png", and then gives
  // up with an empty path.
  for (int n = 1; n < 1000; ++n) {
    const fs::path p = fs::path(folder) / (n == 1 ? name : stem + "-" + std::to_string(n) + ext);
    if (!fs::exists(p, ec)) return p.string();
  }
  return {};
}

bool set_clipboard_text(const std::string& text) {
  // SDL's clipboard belongs to its video subsystem, so without that there is none to fill.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace engine::platform
