// Feeds arbitrary bytes to the lab reader, both as lab_state.json and as a save slot's lab
// data: whatever arrives, every slot ends inside its ranges and the catalogue stays usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "granul/lab/lab.h"

namespace {
void check(const GranulGrid& g) {
  for (const LabSlot& d : g.lab.lab_custom_data()) {
    if (d.mix < 0 || d.mix > 2 || d.grav < -1 || d.grav > 3 || d.state < -1 || d.state > 3) std::abort();
    if (d.name.size() > LAB_NAME_MAX_CHARS * 4) std::abort();
    for (const auto& t : d.tags)
      if (!GranulMaterial::tag_from_name(t)) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  const std::string& dir = fuzz::data_dir("lab_state");
  GranulGrid& g = fuzz::small_world();
  fuzz::write_file(dir + "lab_state.json", data, size);
  g.lab.lab_custom_data() = {};
  g._load_lab_state();
  check(g);
  const auto j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (!j.is_discarded()) {
    g._restore_lab_data(j);
    if (j.is_object() && j.contains("data")) g._restore_lab_data(j["data"]);
    check(g);
  }
  return 0;
}
