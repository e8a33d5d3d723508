#pragma once
// Files in the per-user data directory (see platform::user_data_dir, which tests point at a
// temporary folder). Names are plain file names: anything with a path separator, "..", or
// characters outside [A-Za-z0-9._-] is refused, so no stored text can steer a write elsewhere.
// Writes replace the file atomically: a temporary file beside it, created exclusively under a
// name nobody can guess (so a link planted there is never followed), flushed to storage, renamed
// over the old file, and the folder flushed after the rename (on the desktop; in the browser the
// page copies the folder to IndexedDB after every replace instead). Temporary files left by a run
// that died are removed by the next start (remove_stale_temp_files).
//
// A data file that is a symbolic link is read only when the link leads to a file inside the data
// folder; a link out of it is refused.
//
// Every read is checked before a byte is taken: only a regular file is read (a pipe, a device
// or a folder in its place is refused without blocking), and only up to the size limit the
// caller names for the file's purpose. A refusal is one clear log line; the caller keeps its
// defaults, as for a missing file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::io {

bool is_safe_file_name(std::string_view name);
// The full path of a data file, or empty for an unsafe name.
std::string data_path(std::string_view name);

// Size limits by purpose, in bytes. Each reader passes the one that fits its file.
inline constexpr std::size_t MARKER_FILE_LIMIT = 4 * 1024;           // markers, orientation.save
inline constexpr std::size_t SETTINGS_FILE_LIMIT = 64 * 1024;        // tools_settings.json, lab, achievements
inline constexpr std::size_t RESOURCE_FILE_LIMIT = 4 * 1024 * 1024;  // shaders, translation tables
// World snapshots (save slots, the rotation cache). The largest playfield the game lays out is
// 540 x 135 cells (a 4:1 screen), whose snapshot stays under 2 MB even as noise; this leaves room
// for the 1024 x 1024 worlds of tests and benchmarks and keeps a hostile file from costing more.
inline constexpr std::size_t SNAPSHOT_FILE_LIMIT = 64 * 1024 * 1024;
// Save-slot pictures: half the playfield's size in PNG.
inline constexpr std::size_t PICTURE_FILE_LIMIT = 8 * 1024 * 1024;
// For readers that name none; every file of the data folder should name its own.
inline constexpr std::size_t DEFAULT_FILE_LIMIT = 1024 * 1024;

// A regular file in the data directory (a marker's presence); pipes and folders do not count.
bool data_file_exists(std::string_view name);
// Missing reads as nullopt quietly; a file that is not regular, is over max_bytes or cannot be
// read reads as nullopt with a log line.
std::optional<std::string> read_data_file(std::string_view name, std::size_t max_bytes = DEFAULT_FILE_LIMIT);
bool write_data_file(std::string_view name, std::string_view bytes);
bool remove_data_file(std::string_view name);

// JSON in the data directory; a missing, refused or damaged file reads as nullopt (the last
// two logged).
std::optional<nlohmann::json> read_json(std::string_view name, std::size_t max_bytes = DEFAULT_FILE_LIMIT);
bool write_json(std::string_view name, const nlohmann::json& value);

// The same for any path the game itself chose (resources, for instance).
std::optional<std::string> read_file_path(const std::string& path, std::size_t max_bytes = DEFAULT_FILE_LIMIT);
std::optional<nlohmann::json> read_json_path(const std::string& path, std::size_t max_bytes = DEFAULT_FILE_LIMIT);
bool replace_file_atomically(const std::string& path, std::string_view bytes);

// Several files replaced as one: each written to its temporary file and flushed first; only when
// every one is staged are they renamed, in the order given, then the folder flushed once.
struct StagedFile {
  std::string target;  // the final path
  std::string temp;    // the temporary file beside it; empty once renamed or discarded
};
bool stage_file(const std::string& path, std::string_view bytes, StagedFile& out);
bool stage_data_file(std::string_view name, std::string_view bytes, StagedFile& out);
// Renames the staged files in order; at the first failure the rest are discarded (their
// temporary files removed) and false returned, with the files renamed so far in place.
bool commit_staged(std::vector<StagedFile>& files);
void discard_staged(StagedFile& file);

// Removes the temporary files that runs which are no longer alive left in the data folder (a save
// cut short by a crash or a kill); the first call in a process also removes those of an earlier
// run that had its process number. Returns how many were removed (logged when any).
int remove_stale_temp_files();
// True for a name this layer gives its temporary files ("x.dat.tmp-123-1a2b3c4d"), and for the
// "x.dat.tmp123" of earlier versions; *pid is the writer's process number.
bool is_temp_file_name(std::string_view name, long* pid = nullptr);

// Text files carry a check of their content: a last line "#crc32 " + eight hex digits, the CRC-32
// of every byte before it. Parsers never see the line. A text without it (written before files
// carried one) reads as it is and gains it on its next write; one whose check fails reads as
// nullopt with a log line, as a damaged file.
std::string with_check_line(std::string_view text);
std::optional<std::string> without_check_line(std::string_view text, std::string_view origin);
bool write_checked_text(std::string_view name, std::string_view text);
std::optional<std::string> read_checked_text(std::string_view name, std::size_t max_bytes);

// Tests: the next `count` replacements stop once the temporary file is written and flushed, as if
// the process died before the rename; they leave the temporary file behind and return false.
void simulate_crash_before_rename(int count);

}  // namespace engine::io
