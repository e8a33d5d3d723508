/*
 * Stores a small JSON record inside a PNG and reads it back. png_with_record builds an iTXt chunk
 * and splices it in directly after IHDR; picture_record walks the chunks from the signature until
 * it meets that keyword or the pixel data. Both sides must agree on the keyword, the five zero
 * bytes after it and the eight-digit checksum text, or a written record is no longer found.
 */
#include "granul/persistence/slot_picture.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/io/checksum.h"

namespace {

constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";
constexpr std::string_view RECORD_KEYWORD = "Granul world";
// Far more than a record needs; a chunk claiming more is not ours.
constexpr std::uint32_t MAX_RECORD_BYTES = 4096;

// The caller must make sure four bytes exist at the offset. Reading through unsigned char keeps
// bytes above 0x7F from being sign-extended into the higher ones.
std::uint32_t read_be32(std::string_view b, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void put_be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// iTXt: keyword, NUL, not compressed (0, 0), empty language tag and translated keyword, UTF-8 text.
std::string itxt_chunk(std::string_view text) {
  std::string body = "iTXt";
  body += RECORD_KEYWORD;
  // The explicit count is needed because these bytes are NULs, at which a plain C string append
  // would stop.
  body.append("\0\0\0\0\0", 5);
  body += text;
  std::string chunk;
  // A PNG chunk's length counts its data alone, so the four type bytes are subtracted, while the
  // CRC below covers type and data.
  put_be32(chunk, static_cast<std::uint32_t>(body.size() - 4));
  chunk += body;
  put_be32(chunk, engine::io::crc32(body));
  return chunk;
}

}  // namespace

std::string png_with_record(std::string_view png, const SlotPictureRecord& record) {
  // Signature, then IHDR: length 13, type, 13 bytes, CRC.
  constexpr std::size_t IHDR_END = 8 + 4 + 4 + 13 + 4;
  if (png.size() < IHDR_END || png.substr(0, 8) != PNG_SIGNATURE || png.substr(12, 4) != "IHDR") return {};
  char hex[9];
  // Zero padding matters because picture_record insists on eight characters: 0x1a2b is written as
  // "00001a2b".
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(record.world));
  const nlohmann::json j = {{"world", hex}, {"name", record.name}, {"date", record.date}};
  // Invalid UTF-8 in the name or date is replaced; the default handler would throw.
  const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out(png.substr(0, IHDR_END));
  out += itxt_chunk(text);
  out += png.substr(IHDR_END);
  return out;
}

std::optional<SlotPictureRecord> picture_record(std::string_view png) {
  if (png.size() < 8 || png.substr(0, 8) != PNG_SIGNATURE) return std::nullopt;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = read_be32(png, at);
    // The loop condition guarantees at + 12 fits, so this subtraction cannot wrap, and a chunk
    // claiming more than the remaining bytes ends the search.
    if (length > png.size() - at - 12) return std::nullopt;
    const std::string_view type = png.substr(at + 4, 4);
    if (type == "IDAT" || type == "IEND") return std::nullopt;  // the record comes before the pixels
    const std::string_view body = png.substr(at + 4, 4 + length);
    if (type == "iTXt" && length <= MAX_RECORD_BYTES && body.substr(4).starts_with(RECORD_KEYWORD) &&
        body.size() > 4 + RECORD_KEYWORD.size() + 5 && body[4 + RECORD_KEYWORD.size()] == '\0') {
      if (read_be32(png, at + 8 + length) != engine::io::crc32(body)) return std::nullopt;
      const std::string_view head = body.substr(4 + RECORD_KEYWORD.size(), 5);
      if (head != std::string_view("\0\0\0\0\0", 5)) return std::nullopt;
      const auto j = nlohmann::json::parse(body.substr(4 + RECORD_KEYWORD.size() + 5), nullptr, false);
      if (j.is_discarded() || !j.is_object()) return std::nullopt;
      const auto world = j.find("world"), name = j.find("name"), date = j.find("date");
      if (world == j.end() || !world->is_string() || name == j.end() || !name->is_string() || date == j.end() ||
          !date->is_string())
        return std::nullopt;
      const std::string w = world->get<std::string>();
      char* end = nullptr;
      const unsigned long value = std::strtoul(w.c_str(), &end, 16);
      if (w.size() != 8 || end != w.c_str() + 8) return std::nullopt;
      return SlotPictureRecord{static_cast<std::uint32_t>(value), name->get<std::string>(), date->get<std::string>()};
    }
    // Twelve bytes are length, type and CRC: from IHDR at 8 with 13 data bytes, the next chunk is
    // at 33.
    at += 12 + length;
  }
  return std::nullopt;
}
