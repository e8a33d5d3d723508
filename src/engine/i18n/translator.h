#pragma once
// Translation tables by language code, loaded from assets/translations/<code>.json (one flat
// object of key -> text per language) and merged with assets/translations/<subsystem>/<code>.json,
// so each subsystem keeps its own texts; with a switchable locale. A key the table lacks is shown
// as the key itself, so a missing text is visible rather than blank.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The languages, in the order the tools panel lists them, each with its own name for itself.
inline constexpr std::array<std::string_view, 6> SUPPORTED_LANGUAGES = {"es", "en", "it", "fr", "de", "pt"};
inline constexpr std::array<std::string_view, SUPPORTED_LANGUAGES.size()> LANGUAGE_NATIVE_NAMES = {
    "Espa\u00F1ol", "English", "Italiano", "Fran\u00E7ais", "Deutsch", "Portugu\u00EAs"};
bool is_supported_language(std::string_view code);

class Translator {
 public:
  // Loads every supported table found in dir; missing or damaged files are logged and skipped.
  explicit Translator(std::string dir = {});
  bool load_language(const std::string& code);

  // Unsupported codes are refused (logged); the locale stays as it was.
  bool set_locale(std::string_view code);
  const std::string& locale() const { return locale_; }
  std::string tr(std::string_view key) const;
  bool has(std::string_view key) const;
  bool has(std::string_view code, std::string_view key) const;
  std::size_t key_count(std::string_view code) const;

 private:
  using Table = std::map<std::string, std::string, std::less<>>;
  static void merge_table(Table& table, const nlohmann::json& json);
  std::vector<std::string> table_folders() const;

  std::string dir_;
  std::string locale_ = "en";
  std::map<std::string, Table, std::less<>> tables_;
};

// The language part (before the first "_" or "-") of the system's preferred locale when it is
// one we have, else "en". Reads SDL's preferred locales, then LANG.
std::string system_language();
// The same rule for a given locale text ("pt_BR" -> "pt", "ja_JP" -> "en").
std::string language_from_locale(std::string_view locale);

}  // namespace engine
