#pragma once
// Sectioned key-value text files in the per-user data directory:
//
//   [section]
//   flag=true
//   count=12
//   ratio=0.5
//   name="text with \"quotes\""
//   names=["a", "b"]
//   numbers=[0, 3]
//
// Lines starting with ';' or '#' are comments. Reading keeps what it can: a line that does not
// parse is skipped and logged, and the lines around it still count. Getters are typed: a value
// of another type reads as absent, so a string never passes for a list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <utility>
#include <variant>
#include <vector>
#include "engine/io/files.h"

namespace engine::io {

struct ConfigValue;
using ConfigList = std::vector<ConfigValue>;

struct ConfigValue {
  std::variant<bool, std::int64_t, double, std::string, ConfigList> v;

  static ConfigValue of(bool b) { return {b}; }
  static ConfigValue of(std::int64_t i) { return {i}; }
  static ConfigValue of(double d) { return {d}; }
  static ConfigValue of(std::string s) { return {std::move(s)}; }
  static ConfigValue of(ConfigList l) { return {std::move(l)}; }
  static ConfigValue strings(const std::vector<std::string>& items);
  static ConfigValue ints(const std::vector<std::int64_t>& items);
  bool operator==(const ConfigValue&) const = default;
};

class ConfigFile {
 public:
  // Parses text; returns the number of lines that could not be read (each logged with `origin`).
  int parse(std::string_view text, std::string_view origin = "config");
  std::string to_text() const;

  void set_value(const std::string& section, const std::string& key, ConfigValue value);
  const ConfigValue* get_value(std::string_view section, std::string_view key) const;
  bool has_section(std::string_view section) const;
  bool has_key(std::string_view section, std::string_view key) const { return get_value(section, key) != nullptr; }

  std::optional<bool> get_bool(std::string_view section, std::string_view key) const;
  std::optional<std::int64_t> get_int(std::string_view section, std::string_view key) const;
  // Whole numbers read as reals too.
  std::optional<double> get_real(std::string_view section, std::string_view key) const;
  std::optional<std::string> get_string(std::string_view section, std::string_view key) const;
  // A list whose every item is of the type (an empty list is a list of anything).
  std::optional<std::vector<std::string>> get_string_list(std::string_view section, std::string_view key) const;
  std::optional<std::vector<std::int64_t>> get_int_list(std::string_view section, std::string_view key) const;

  struct Section {
    std::string name;
    std::vector<std::pair<std::string, ConfigValue>> entries;
  };
  const std::vector<Section>& sections() const { return sections_; }

 private:
  std::vector<Section> sections_;
};

// Section and key names: [A-Za-z0-9_.-]+ (so no written name can break the file's shape).
bool is_config_name(std::string_view name);

// The file of this name in the data directory: nullopt when missing or unreadable; a damaged
// file gives what could be read (the damage logged); one whose check line fails reads as nullopt.
// Configuration files are small: settings-sized unless the caller says otherwise.
std::optional<ConfigFile> read_config(std::string_view name, std::size_t max_bytes = SETTINGS_FILE_LIMIT);
// Replaces the file atomically, with its check line (see with_check_line); false (logged) on failure.
bool write_config(std::string_view name, const ConfigFile& config);

}  // namespace engine::io
