// Feeds the translation tables: the input is split at the first 0 byte into a main table and a
// subsystem's table for the same language. Any bytes must load (or be skipped) without a crash,
// and a lookup always gives some text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/i18n/translator.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  const std::string& dir = fuzz::data_dir("translations");
  static const bool made = std::filesystem::create_directories(dir + "tables/sub");
  (void)made;
  std::size_t cut = 0;
  while (cut < size && data[cut] != 0) ++cut;
  fuzz::write_file(dir + "tables/it.json", data, cut);
  const std::size_t rest = cut < size ? cut + 1 : size;
  fuzz::write_file(dir + "tables/sub/it.json", data + rest, size - rest);
  engine::Translator t(dir + "tables");
  if (!t.set_locale("it")) std::abort();
  for (const char* key : {"tools", "", "\xFF", "a"})
    if (t.tr(key).empty() && *key) std::abort();
  return 0;
}
