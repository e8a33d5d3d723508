// Feeds arbitrary bytes to the creator_support.cfg reader: whatever the file holds, reading it
// must neither crash nor hand back an index outside 0-5 or one twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "granul/onboarding/creator_support.h"

namespace {
void quiet(std::string_view) {}

void check(const std::vector<int>& list) {
  bool seen[SUPPORT_ITEMS] = {};
  for (int i : list) {
    if (i < 0 || i >= SUPPORT_ITEMS || seen[i]) std::abort();
    seen[i] = true;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::set_log_sink(quiet);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto cycle = parse_creator_support(text)) {
    check(cycle->remaining_images);
    check(cycle->remaining_messages);
    // What the game writes back reads back the same.
    auto again = parse_creator_support(format_creator_support(*cycle));
    if (!again || again->remaining_images != cycle->remaining_images ||
        again->remaining_messages != cycle->remaining_messages)
      std::abort();
  }
  return 0;
}
