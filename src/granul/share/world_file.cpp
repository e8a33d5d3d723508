/*
 * Turns a world into a self-contained byte string and back, and wraps the same bytes as text for a
 * link. Encoding appends a text header, little-endian numbers and two length-prefixed blocks;
 * decoding walks the same layout with a Reader that shrinks a view from the front. The cheap
 * checks on header and lengths come before the snapshot is decompressed, so the order of the tests
 * matters. A link only adds base64url around the file, so its bytes still have to go through
 * decode_world_file. Failures come back as an empty optional plus an error code.
 */
#include "granul/share/world_file.h"

#include <algorithm>

#include "granul/persistence/snapshot.h"

namespace {

// Low byte first: 540 is 0x021C and is written as 1C 02. Bits above the sixteenth are dropped, so
// the caller must pass a value that fits.
void put_u16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 255));
  out.push_back(static_cast<char>((v >> 8) & 255));
}
void put_u32(std::string& out, std::uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

// Reads from the front of the bytes; every read is checked against what is left.
struct Reader {
  std::string_view rest;
  bool u16(std::uint32_t& v) {
    if (rest.size() < 2) return false;
    // The cast to an unsigned byte comes before widening; where char is signed, a byte such as
    // 0xFF would otherwise spread ones over the upper bits.
    v = static_cast<std::uint8_t>(rest[0]) | std::uint32_t{static_cast<std::uint8_t>(rest[1])} << 8;
    rest.remove_prefix(2);
    return true;
  }
  bool u32(std::uint32_t& v) {
    std::uint32_t lo = 0, hi = 0;
    // All four bytes are checked up front, so the two reads below cannot fail and a short input is
    // left unconsumed.
    if (rest.size() < 4) return false;
    u16(lo);
    u16(hi);
    v = lo | hi << 16;
    return true;
  }
  // Hands out a view into the input, not a copy, so it is valid only as long as the caller's
  // bytes. A huge length just fails the comparison and allocates nothing.
  bool bytes(std::size_t n, std::string_view& out) {
    if (rest.size() < n) return false;
    out = rest.substr(0, n);
    rest.remove_prefix(n);
    return true;
  }
};

// Fills in whichever of the two outputs the caller wants and returns the empty result, so each
// check can refuse in a single return.
std::optional<WorldFile> refuse(ShareError e, std::string text, ShareError* error, std::string* reason) {
  if (error) *error = e;
  if (reason) *reason = std::move(text);
  return std::nullopt;
}

constexpr char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int b64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  // Also covers '+', '/' and '=', so ordinary base64 with those characters or with padding is
  // refused.
  return -1;
}

}  // namespace

const char* share_message_key(ShareError e) {
  switch (e) {
    case ShareError::None: return "share_import_done";
    case ShareError::NotAWorld: return "share_not_a_world";
    case ShareError::NewerVersion: return "share_newer_version";
    case ShareError::TooLarge: return "share_too_large";
    case ShareError::Damaged: return "share_damaged";
    case ShareError::Unreadable: return "share_unreadable";
  }
  // Reached only by a value outside the enum; the switch has no default, which lets compilers warn
  // when a new error lacks a message.
  return "share_damaged";
}

// Checks no limits itself: sizes are cut to 16 bits and lengths to 32. With version 1 and no
// picture the result is 27 bytes plus the snapshot: 13 magic, 2 version line, 4 size, and two
// lengths of 4.
std::string encode_world_file(int width, int height, std::string_view snapshot_bytes, std::string_view picture_png) {
  std::string out(WORLD_FILE_MAGIC);
  out += std::to_string(WORLD_FILE_VERSION) + "\n";
  put_u16(out, static_cast<std::uint32_t>(width));
  put_u16(out, static_cast<std::uint32_t>(height));
  put_u32(out, static_cast<std::uint32_t>(snapshot_bytes.size()));
  out.append(snapshot_bytes);
  put_u32(out, static_cast<std::uint32_t>(picture_png.size()));
  out.append(picture_png);
  return out;
}

std::optional<WorldFile> decode_world_file(std::string_view bytes, ShareError* error, std::string* reason) {
  if (error) *error = ShareError::None;
  // Tested before the size, so a large file of another kind is reported as not a world rather than
  // as too large. Input shorter than the magic simply compares unequal.
  if (bytes.substr(0, WORLD_FILE_MAGIC.size()) != WORLD_FILE_MAGIC)
    return refuse(ShareError::NotAWorld, "no world file header", error, reason);
  if (bytes.size() > MAX_WORLD_FILE_BYTES)
    return refuse(ShareError::TooLarge, std::to_string(bytes.size()) + " bytes is over the limit", error, reason);
  // The version: a few digits, then a line end.
  std::string_view rest = bytes.substr(WORLD_FILE_MAGIC.size());
  // Looking at 8 characters allows at most 7 digits before the line end, so the version is at most
  // 9999999 and cannot overflow an int.
  const std::size_t eol = rest.substr(0, 8).find('\n');
  if (eol == std::string_view::npos || eol == 0)
    return refuse(ShareError::Damaged, "the header's version line is cut", error, reason);
  int version = 0;
  for (char c : rest.substr(0, eol)) {
    if (c < '0' || c > '9') return refuse(ShareError::Damaged, "the version is not a number", error, reason);
    version = version * 10 + (c - '0');
  }
  // Decided before anything after the version line is read, since a later format may lay that part
  // out differently.
  if (version > WORLD_FILE_VERSION)
    return refuse(ShareError::NewerVersion, "format version " + std::to_string(version), error, reason);
  if (version < 1) return refuse(ShareError::Damaged, "format version 0", error, reason);
  Reader r{rest.substr(eol + 1)};

  std::uint32_t w = 0, h = 0, n = 0, m = 0;
  if (!r.u16(w) || !r.u16(h)) return refuse(ShareError::Damaged, "the header is cut short", error, reason);
  if (w < 1 || h < 1) return refuse(ShareError::Damaged, "an empty world size", error, reason);
  // The sides and the area are limited separately: 2048 x 2048 passes the side limit but has
  // 4194304 cells, four times what is allowed.
  if (w > MAX_SHARED_SIDE || h > MAX_SHARED_SIDE || std::uint64_t{w} * h > std::uint64_t{MAX_SHARED_CELLS})
    return refuse(ShareError::TooLarge, std::to_string(w) + " x " + std::to_string(h) + " cells", error, reason);
  std::string_view world, picture;
  if (!r.u32(n) || !r.bytes(n, world)) return refuse(ShareError::Damaged, "the world is cut short", error, reason);
  if (!r.u32(m)) return refuse(ShareError::Damaged, "the picture's length is missing", error, reason);
  if (m > MAX_WORLD_PICTURE_BYTES)
    return refuse(ShareError::TooLarge, "a picture of " + std::to_string(m) + " bytes", error, reason);
  if (!r.bytes(m, picture)) return refuse(ShareError::Damaged, "the picture is cut short", error, reason);
  if (!r.rest.empty()) return refuse(ShareError::Damaged, "bytes after the picture", error, reason);

  std::string why;
  // The last argument bounds the decompressed size, which the length of the compressed block does
  // not reveal.
  auto snapshot = decode_snapshot(world, &why, MAX_SHARED_SNAPSHOT_BYTES);
  if (!snapshot) return refuse(ShareError::Damaged, "the world does not decode (" + why + ")", error, reason);
  const engine::io::Variant* sw = snapshot->find("width");
  const engine::io::Variant* sh = snapshot->find("height");
  if (!sw || sw->as_int() != w || sh->as_int() != h)
    return refuse(ShareError::Damaged, "the world's size differs from the header's", error, reason);
  WorldFile out;
  out.snapshot = std::move(*snapshot);
  // Copied out because the view points into the caller's bytes. The PNG itself is not decoded
  // here, so whoever shows it must cope with one that fails.
  out.picture_png = std::string(picture);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  return out;
}

std::string link_file_of(const WorldFile& file) {
  return encode_world_file(file.width, file.height, encode_snapshot(file.snapshot), {});
}

std::string base64url_encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups, so it may reserve a little too much: 4 bytes reserve 8 characters
  // and use 6.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Three bytes make 24 bits, cut into four groups of 6 from the top: "Man" becomes "TWFu".
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16 |
                            std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8 |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out.push_back(B64[(v >> (6 * k)) & 63]);
  }
  // One leftover byte gives two characters and two give three, with zero bits filling the last:
  // "M" becomes "TQ", "Ma" becomes "TWE".
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    std::uint32_t v = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16;
    if (left == 2) v |= std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8;
    out.push_back(B64[(v >> 18) & 63]);
    out.push_back(B64[(v >> 12) & 63]);
    if (left == 2) out.push_back(B64[(v >> 6) & 63]);
  }
  return out;
}

std::optional<std::string> base64url_decode(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;  // no length leaves a single character
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = b64_value(c);
    if (v < 0) return std::nullopt;
    // Old bits fall off the top of the unsigned value, which does no harm: at most the lowest 12
    // are still needed.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // For "TQ" the values 19 and 16 make 12 bits; the upper 8 are 0x4D, the letter M, and 4 zero
    // bits are left over.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 255));
    }
  }
  // The bits left over must be zero, so every text has one reading.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

std::string world_link(std::string_view page, std::string_view world_file_bytes) {
  const std::string data = base64url_encode(world_file_bytes);
  // The limit counts only the encoded data, not the page address. 65536 characters hold 49152
  // bytes.
  if (data.size() > MAX_LINK_CHARS) return {};
  // Cuts off a fragment the page address already has. Without a '#', find returns npos and min
  // keeps the whole address.
  std::string link(page.substr(0, std::min(page.size(), page.find('#'))));
  link += LINK_MARKER;
  link += data;
  return link;
}

std::optional<std::string> world_file_from_link(std::string_view link, ShareError* error) {
  if (error) *error = ShareError::None;
  const auto at = link.find(LINK_MARKER);
  if (at == std::string_view::npos) {
    if (error) *error = ShareError::NotAWorld;
    return std::nullopt;
  }
  std::string_view data = link.substr(at + LINK_MARKER.size());
  // Whatever follows the value in the fragment (another "&key=...") is not ours.
  if (const auto amp = data.find('&'); amp != std::string_view::npos) data = data.substr(0, amp);
  // Checked before decoding, so an overlong link costs no allocation.
  if (data.size() > MAX_LINK_CHARS) {
    if (error) *error = ShareError::TooLarge;
    return std::nullopt;
  }
  auto bytes = base64url_decode(data);
  if (!bytes && error) *error = ShareError::Damaged;
  return bytes;
}
