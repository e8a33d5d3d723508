/*
 * Computes CRC-32 byte by byte through a 256-entry table that is built at compile time.
 */
#include "engine/io/checksum.h"

#include <array>

namespace engine::io {

namespace {
constexpr std::array<std::uint32_t, 256> make_table() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr auto TABLE = make_table();
}  // namespace

std::uint32_t crc32_update(std::uint32_t crc, std::string_view bytes) {
  // Undoes the final inversion of the previous call so that a sum can be continued; a start of 0
  // becomes all ones.
  crc = ~crc;
  for (unsigned char b : bytes) crc = TABLE[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t crc32(std::string_view bytes) { return crc32_update(0, bytes); }

}  // namespace engine::io
