// Feeds arbitrary bytes to the import path of shared worlds. The first byte picks the door: 0
// hands the rest over as a ".granul" file, 1 as the text of a link, 2 puts a valid header (format
// line and a size from the next four bytes) in front of the rest, so the fuzzer reaches the
// length fields and the world behind them without having to find the header first. Whatever the
// bytes, nothing may crash, every refusal must say why, and a world that is let through must map
// into a small world with valid cells only and write back to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "granul/persistence/snapshot.h"
#include "granul/share/world_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  fuzz::data_dir("share");
  GranulGrid& g = fuzz::small_world(24, 20);
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  ShareError error = ShareError::None;
  std::string reason;
  std::optional<std::string> file;
  switch (data[0] % 3) {
    case 0: file = rest; break;
    case 1:
      file = world_file_from_link(rest, &error);
      if (!file) {
        if (error == ShareError::None) std::abort();
        return 0;
      }
      break;
    default: file = std::string(WORLD_FILE_MAGIC) + "1\n" + rest; break;
  }
  auto world = decode_world_file(*file, &error, &reason);
  if (!world) {
    if (reason.empty() || error == ShareError::None) std::abort();  // every refusal says why
    return 0;
  }
  if (world->width < 1 || world->width > MAX_SHARED_SIDE || world->height < 1 || world->height > MAX_SHARED_SIDE)
    std::abort();
  g._clear_all();
  if (!g._import_world_bytes(*file) || g.pending_import) std::abort();  // an empty world opens it at once
  for (std::int32_t w : g.cells)
    if (cell_id(w) >= MATERIAL_COUNT || cell_variant(w) > MAX_SNAPSHOT_VARIANT) std::abort();
  // A link of what was read reads back to the same world.
  auto again = decode_world_file(link_file_of(*world), &error, &reason);
  if (!again || !(again->snapshot == world->snapshot)) std::abort();
  return 0;
}
