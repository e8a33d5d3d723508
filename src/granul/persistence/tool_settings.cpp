// The player's preferences between runs: tools_settings.json (brush sizes, volume, mute,
// language, autosave) and orientation.save (the orientation choice as one digit, with the check
// line every text file of the game carries).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/i18n/translator.h"
#include "granul/persistence/saves.h"

namespace {
constexpr const char* TOOLS_SETTINGS_FILE = "tools_settings.json";
constexpr const char* ORIENTATION_FILE = "orientation.save";

// Text read as a whole number; anything that does not start with one counts as 0.
int read_int(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || v < -1000000 || v > 1000000) return 0;
  return static_cast<int>(v);
}

// A JSON number as a whole number; fractions are dropped, and out-of-range values refused.
bool whole_number(const nlohmann::json& v, int& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(d);
  return true;
}
}  // namespace

void Saves::_save_tool_settings() {
  const ToolSettings t = game_->tool_settings();
  nlohmann::json j = {
      {"brush_radius", t.brush_radius},         {"paint_brush_radius_idx", t.paint_brush_size},
      {"game_volume", t.game_volume},           {"is_muted", t.is_muted},
      {"current_language", t.current_language}, {"autosave", state_.autosave_enabled},
  };
  if (!engine::io::write_json(TOOLS_SETTINGS_FILE, j)) engine::log_line("settings: could not save the tool settings");
}

void Saves::_load_tool_settings() {
  // Missing (a first run): the defaults, quietly. Refused, unreadable or not JSON: the defaults
  // too, and read_json has said why.
  auto j = engine::io::read_json(TOOLS_SETTINGS_FILE, engine::io::SETTINGS_FILE_LIMIT);
  if (!j) return;
  if (!j->is_object()) {
    engine::log_line("settings: tools_settings.json is not an object; ignored");
    return;
  }
  // Each sound key is handed on to its owner in the file's order of old: radius, paint size,
  // volume, mute, language.
  const ToolSettings kept = game_->tool_settings();
  ToolSettingsRead read;
  int n = 0;
  if (auto it = j->find("brush_radius"); it != j->end()) {
    if (whole_number(*it, n) && n >= 0 && n <= 64)
      read.brush_radius = n;
    else
      engine::log_line("settings: brush_radius out of range; kept " + std::to_string(kept.brush_radius));
  }
  if (auto it = j->find("paint_brush_radius_idx"); it != j->end()) {
    if (whole_number(*it, n) && n >= 0 && n < game_->paint_brush_sizes())
      read.paint_brush_size = n;
    else
      engine::log_line("settings: paint_brush_radius_idx out of range; kept " + std::to_string(kept.paint_brush_size));
  }
  if (auto it = j->find("game_volume"); it != j->end()) {
    if (it->is_number() && std::isfinite(it->get<double>())) {
      read.game_volume = std::clamp(it->get<double>(), 0.0, 1.5);
    } else {
      engine::log_line("settings: game_volume is not a number; ignored");
    }
  }
  if (auto it = j->find("is_muted"); it != j->end()) {
    if (it->is_boolean())
      read.is_muted = it->get<bool>();
    else
      engine::log_line("settings: is_muted is not a boolean; ignored");
  }
  if (auto it = j->find("current_language"); it != j->end()) {
    if (it->is_string() && engine::is_supported_language(it->get<std::string>())) {
      read.current_language = it->get<std::string>();
    } else {
      engine::log_line("settings: unsupported current_language; kept \"" + kept.current_language + "\"");
    }
  }
  game_->apply_tool_settings(read);
  if (auto it = j->find("autosave"); it != j->end()) {
    if (it->is_boolean())
      state_.autosave_enabled = it->get<bool>();
    else
      engine::log_line(std::string("settings: autosave is not a boolean; kept ") +
                       (state_.autosave_enabled ? "on" : "off"));
  }
}

void Saves::_save_orientation_setting(int value) {
  if (!engine::io::write_checked_text(ORIENTATION_FILE, std::to_string(value)))
    engine::log_line("settings: could not save the orientation choice");
}

int Saves::_load_orientation_setting() {
  int choice = 0;
  if (auto text = engine::io::read_checked_text(ORIENTATION_FILE, engine::io::MARKER_FILE_LIMIT))
    choice = read_int(*text);
  if (choice < 0 || choice > 2) {
    engine::log_line("orientation.save: unknown choice " + std::to_string(choice) + "; using automatic");
    choice = 0;
  }
  return choice;
}
