#pragma once
// The ".granul" world file a player shares, and the "#w=" link that carries one in an address.
//
// A file is a short header, the world as the save slots store it (the snapshot codec, compressed),
// and its picture:
//   "GRANUL WORLD 1\n"        format and version, as text so a person opening it sees what it is
//   u16 width, u16 height     the world's size, checked before anything is decompressed
//   u32 n, n bytes            the snapshot, exactly as encode_snapshot writes it
//   u32 m, m bytes            the picture as PNG (m = 0: none; links carry none)
// All numbers little-endian; nothing may follow. Everything read from a file or link is outside
// input: every length and size is bounded before it is used, and the world must pass the
// snapshot's own checks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/variant.h"

inline constexpr std::string_view WORLD_FILE_MAGIC = "GRANUL WORLD ";
inline constexpr int WORLD_FILE_VERSION = 1;
inline constexpr const char* WORLD_FILE_EXTENSION = ".granul";
inline constexpr const char* WORLD_FILE_MIME = "application/x-granul-world";

// Bounds of what an import accepts. The largest playfield the game lays out is 540 x 135 cells;
// a world file of that size stays under 2 MB even as noise.
inline constexpr int MAX_SHARED_SIDE = 2048;
inline constexpr long MAX_SHARED_CELLS = 1024L * 1024L;
inline constexpr std::size_t MAX_WORLD_FILE_BYTES = std::size_t{16} << 20;
inline constexpr std::size_t MAX_WORLD_PICTURE_BYTES = std::size_t{4} << 20;
// Decompressed: five arrays of the largest accepted world (one of them 64-bit) and the NPCs.
inline constexpr std::size_t MAX_SHARED_SNAPSHOT_BYTES = MAX_SHARED_CELLS * (4 * 4 + 8) + (std::size_t{4} << 20);
// A link's fragment. Measured: the phone playfield (135 x 142) with a typical creation (the demo
// scene: sand, water, fire on wood, a few NPCs) gives a link of about 2 KB; browsers keep
// addresses of several megabytes, chat programs far less, so links stop at 64 KB.
inline constexpr std::size_t MAX_LINK_CHARS = 64 * 1024;
inline constexpr std::string_view LINK_MARKER = "#w=";

// Why a file or link was refused; each has a translated message (share_message_key).
enum class ShareError {
  None,
  NotAWorld,     // not a Granul world file at all (another kind of file)
  NewerVersion,  // a Granul world from a newer version of the game
  TooLarge,      // over the size or dimension limits
  Damaged,       // a Granul world, but cut short or corrupted
  Unreadable,    // the file could not be read
};
const char* share_message_key(ShareError e);

struct WorldFile {
  engine::io::Variant snapshot;  // validated: safe to map into the world
  std::string picture_png;       // may be empty
  int width = 0, height = 0;
};

// The file's bytes of an already encoded snapshot (encode_snapshot) of a width x height world.
std::string encode_world_file(int width, int height, std::string_view snapshot_bytes, std::string_view picture_png);
// Reads and checks a file; on refusal the error and a reason for the log.
std::optional<WorldFile> decode_world_file(std::string_view bytes, ShareError* error, std::string* reason);

// The file a link carries: the world re-encoded without its picture.
std::string link_file_of(const WorldFile& file);

// base64url without padding (RFC 4648 section 5).
std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);

// page + "#w=" + the file's bytes in base64url; empty when it does not fit MAX_LINK_CHARS.
std::string world_link(std::string_view page, std::string_view world_file_bytes);
// The world file inside a link (or a bare fragment "#w=..."); nullopt when there is none or it
// is not valid base64url, with the error set.
std::optional<std::string> world_file_from_link(std::string_view link, ShareError* error);
