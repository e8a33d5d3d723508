#pragma once
// CRC-32 (the polynomial of PNG, zlib and gzip) over bytes, for the checks our files carry.
#include <cstdint>
#include <string_view>

namespace engine::io {

// crc32(b) == crc32_update(crc32(a), b) for the bytes a + b.
std::uint32_t crc32(std::string_view bytes);
std::uint32_t crc32_update(std::uint32_t crc, std::string_view bytes);

}  // namespace engine::io
