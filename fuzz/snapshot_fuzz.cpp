// Feeds arbitrary bytes to the snapshot reader. The first byte picks the layer: 0 hands the rest
// over as a file (Zstandard frame around the value); 2 takes two more bytes as a bit position,
// wraps the rest in a frame with its content checksum, as the game writes them, and flips that
// bit: the file must then be refused or read as the unflipped one; anything else compresses the
// rest first without a checksum (as files were written before it), so the fuzzer reaches the
// value decoder and the checks behind it without having to build valid frames. Whatever the
// bytes, reading must not crash, and a snapshot that passes must map into a small world and leave
// only valid cell words there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <zstd.h>

#include "engine/core/log.h"
#include "engine/io/variant.h"
#include "fuzz_support.h"
#include "granul/npc/people.h"
#include "granul/persistence/snapshot.h"

namespace {
// Small enough for many runs a second; the real reader's bound is checked the same way.
constexpr std::size_t FUZZ_MAX_BYTES = std::size_t{16} << 20;

std::string compressed(const std::uint8_t* data, std::size_t size) {
  std::string out(ZSTD_compressBound(size), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), data, size, 1));
  return out;
}
// The bytes in a frame ending with their content checksum, as the game's files are.
std::string checked(const std::uint8_t* data, std::size_t size) {
  std::string out(ZSTD_compressBound(size), '\0');
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  out.resize(ZSTD_compress2(cctx, out.data(), out.size(), data, size));
  ZSTD_freeCCtx(cctx);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  GranulGrid& g = fuzz::small_world(24, 20);
  if (size == 0) return 0;
  std::string file;
  if (data[0] == 0) {
    file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else if (data[0] == 2 && size >= 3) {
    file = checked(data + 3, size - 3);
    const std::size_t bit = (std::size_t{data[1]} << 8 | data[2]) % (file.size() * 8);
    std::string flipped = file;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    std::string why;
    auto original = decode_snapshot(file, &why, FUZZ_MAX_BYTES);
    auto changed = decode_snapshot(flipped, &why, FUZZ_MAX_BYTES);
    if (changed && !(original && *original == *changed)) std::abort();  // a flipped bit read as another world
  } else {
    file = compressed(data + 1, size - 1);
  }
  std::string reason;
  auto snapshot = decode_snapshot(file, &reason, FUZZ_MAX_BYTES);
  if (!snapshot) {
    if (reason.empty()) std::abort();  // every refusal says why
    return 0;
  }
  g._clear_all();
  g._map_grid_data(*snapshot);
  for (std::int32_t w : g.cells)
    if (cell_id(w) >= MATERIAL_COUNT || cell_variant(w) > MAX_SNAPSHOT_VARIANT) std::abort();
  for (const NpcRef& npc : g.people._npcs())
    if (npc->pos_x < 0 || npc->pos_x >= g.grid_width || npc->pos_y < 0 || npc->pos_y >= g.grid_height) std::abort();
  // What was read writes back and reads again to the same value.
  auto again = decode_snapshot(encode_snapshot(*snapshot), &reason, FUZZ_MAX_BYTES * 2);
  if (!again || !(*again == *snapshot)) std::abort();
  return 0;
}
