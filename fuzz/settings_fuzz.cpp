// Feeds the tool-settings reader: half the inputs as raw bytes, half as a JSON object built key
// by key (each of the five keys absent or of any JSON type, the language from the supported six
// or anything else), so every key's checks are reached. Whatever the file holds, loading it must
// neither crash nor leave a setting outside its range or the interface in another language than
// the one recorded.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "granul/paint/paint.h"

namespace {
nlohmann::json any_value(FuzzedDataProvider& in, bool language) {
  switch (in.ConsumeIntegralInRange<int>(0, 8)) {
    case 0: return nullptr;
    case 1: return in.ConsumeBool();
    case 2: return in.ConsumeIntegral<std::int64_t>();
    case 3: return in.ConsumeIntegralInRange<int>(-3, 70);
    case 4: return in.ConsumeFloatingPoint<double>();
    case 5: {
      if (language) {
        static const char* codes[] = {"es", "en", "it", "fr", "de", "pt", "EN", "e", "", "../en", "en_US"};
        return codes[in.ConsumeIntegralInRange<std::size_t>(0, std::size(codes) - 1)];
      }
      return in.ConsumeRandomLengthString(16);
    }
    case 6: return in.ConsumeRandomLengthString(32);  // may be invalid UTF-8
    case 7: return nlohmann::json::array({in.ConsumeIntegral<int>()});
    default: return nlohmann::json::object({{"v", in.ConsumeIntegral<int>()}});
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet();
  const std::string& dir = fuzz::data_dir("settings");
  GranulGrid& g = fuzz::small_world();
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    const auto rest = in.ConsumeRemainingBytes<std::uint8_t>();
    fuzz::write_file(dir + "tools_settings.json", rest.data(), rest.size());
  } else {
    nlohmann::json j = nlohmann::json::object();
    for (const char* key : {"brush_radius", "paint_brush_radius_idx", "game_volume", "is_muted", "current_language"})
      if (in.ConsumeBool()) j[key] = any_value(in, key == std::string_view("current_language"));
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    fuzz::write_file(dir + "tools_settings.json", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  g.saves._load_tool_settings();
  const bool ok = g.tools.brush_radius() >= 0 && g.tools.brush_radius() <= 64 && g.game_volume >= 0.0 &&
                  g.game_volume <= 1.5 && g.paint.paint_brush_radius_idx() >= 0 &&
                  g.paint.paint_brush_radius_idx() < static_cast<int>(PAINT_DIAMETERS.size()) &&
                  engine::is_supported_language(g.current_language) &&
                  g.hud._translations().locale() == g.current_language;
  if (!ok) std::abort();
  // What was loaded saves and loads back unchanged.
  const int brush = g.tools.brush_radius();
  const std::string lang = g.current_language;
  g.saves._save_tool_settings();
  g._set_brush_radius(0);
  g.saves._load_tool_settings();
  if (g.tools.brush_radius() != brush || g.current_language != lang) std::abort();
  return 0;
}
