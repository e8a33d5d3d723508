// Feeds arbitrary bytes to the snapshot reader. The first byte picks the layer: 0 hands the rest
// over as a file (Zstandard frame around the value), anything else compresses the rest first, so
// the fuzzer reaches the value decoder and the checks behind it without having to build valid
// frames. Whatever the bytes, reading must not crash, and a snapshot that passes must map into a
// small world and leave only valid cell words there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <zstd.h>

#include "engine/core/log.h"
#include "engine/io/variant.h"
#include "fuzz_support.h"
#include "granul/persistence/snapshot.h"

namespace {
// Small enough for many runs a second; the real reader's bound is checked the same way.
constexpr std::size_t FUZZ_MAX_BYTES = std::size_t{16} << 20;

std::string compressed(const std::uint8_t* data, std::size_t size) {
  std::string out(ZSTD_compressBound(size), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), data, size, 1));
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  GranulGrid& g = fuzz::small_world(24, 20);
  if (size == 0) return 0;
  const std::string file =
      data[0] == 0 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1) : compressed(data + 1, size - 1);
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
  for (const NpcRef& npc : g.active_npcs)
    if (npc->pos_x < 0 || npc->pos_x >= g.grid_width || npc->pos_y < 0 || npc->pos_y >= g.grid_height) std::abort();
  // What was read writes back and reads again to the same value.
  auto again = decode_snapshot(encode_snapshot(*snapshot), &reason, FUZZ_MAX_BYTES * 2);
  if (!again || !(*again == *snapshot)) std::abort();
  return 0;
}
