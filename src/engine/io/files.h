#pragma once
// Files in the per-user data directory (see platform::user_data_dir, which tests point at a
// temporary folder). Names are plain file names: anything with a path separator, "..", or
// characters outside [A-Za-z0-9._-] is refused, so no stored text can steer a write elsewhere.
// Writes replace the file atomically: a temporary file beside it, then a rename.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::io {

bool is_safe_file_name(std::string_view name);
// The full path of a data file, or empty for an unsafe name.
std::string data_path(std::string_view name);

bool data_file_exists(std::string_view name);
// Missing reads as nullopt; a file that is there but cannot be read is logged as well.
std::optional<std::string> read_data_file(std::string_view name);
bool write_data_file(std::string_view name, std::string_view bytes);
bool remove_data_file(std::string_view name);

// JSON in the data directory; a missing, unreadable or damaged file reads as nullopt (the last
// two logged).
std::optional<nlohmann::json> read_json(std::string_view name);
bool write_json(std::string_view name, const nlohmann::json& value);

// The same for any path the game itself chose (resources, for instance).
std::optional<std::string> read_file_path(const std::string& path);
std::optional<nlohmann::json> read_json_path(const std::string& path);
bool replace_file_atomically(const std::string& path, std::string_view bytes);

// Tests: the next `count` replacements stop once the temporary file is written and flushed, as if
// the process died before the rename; they leave the temporary file behind and return false.
void simulate_crash_before_rename(int count);

}  // namespace engine::io
