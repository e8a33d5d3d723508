/*
 * Keeps one table of texts per supported language and answers lookups from the table of the
 * current locale. The constructor loads them all, so changing locale reads no files. Subfolder
 * files are merged over the main file, and a later folder wins a shared key. The free functions at
 * the end only work out a language code; applying it is up to the caller.
 */
#include "engine/i18n/translator.h"

#include <SDL2/SDL_locale.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/platform.h"

namespace engine {

bool is_supported_language(std::string_view code) {
  return std::find(SUPPORTED_LANGUAGES.begin(), SUPPORTED_LANGUAGES.end(), code) != SUPPORTED_LANGUAGES.end();
}

Translator::Translator(std::string dir) : dir_(dir.empty() ? platform::asset_path("translations") : std::move(dir)) {
  for (auto code : SUPPORTED_LANGUAGES) load_language(std::string(code));
}

bool Translator::load_language(const std::string& code) {
  if (!is_supported_language(code)) return false;
  auto json = io::read_json_path(dir_ + "/" + code + ".json", io::RESOURCE_FILE_LIMIT);
  // The main file is required: without it the subfolders are not read either, and a table loaded
  // earlier for this code stays in place.
  if (!json || !json->is_object()) {
    log_line("i18n: no usable table for \"" + code + "\" in " + dir_);
    return false;
  }
  auto& table = tables_[code];
  table.clear();
  merge_table(table, *json);
  // Each subsystem may keep its own texts in <dir>/<subsystem>/<code>.json; read in name order.
  for (const auto& sub : table_folders()) {
    auto part = io::read_json_path(sub + "/" + code + ".json", io::RESOURCE_FILE_LIMIT);
    if (!part) continue;
    if (!part->is_object()) {
      log_line("i18n: " + sub + "/" + code + ".json is not a table; skipped");
      continue;
    }
    merge_table(table, *part);
  }
  return true;
}

void Translator::merge_table(Table& table, const nlohmann::json& json) {
  // Values that are not strings, such as numbers or nested objects, are skipped without a log
  // line.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.value().is_string()) table[it.key()] = it.value().get<std::string>();
}

std::vector<std::string> Translator::table_folders() const {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code forms turn a missing directory into an empty list instead of an exception.
  for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec)) out.push_back(it->path().string());
  // Directory iteration has no set order; sorting makes the same folder win on every run.
  std::sort(out.begin(), out.end());
  return out;
}

bool Translator::set_locale(std::string_view code) {
  if (!is_supported_language(code)) {
    log_line("i18n: unsupported language \"" + std::string(code) + "\" ignored");
    return false;
  }
  locale_ = std::string(code);
  return true;
}

// Looks only in the current locale's table; there is no second try in English.
std::string Translator::tr(std::string_view key) const {
  auto t = tables_.find(locale_);
  if (t != tables_.end()) {
    auto it = t->second.find(key);
    if (it != t->second.end()) return it->second;
  }
  return std::string(key);
}

bool Translator::has(std::string_view key) const { return has(locale_, key); }

bool Translator::has(std::string_view code, std::string_view key) const {
  auto t = tables_.find(code);
  return t != tables_.end() && t->second.find(key) != t->second.end();
}

std::size_t Translator::key_count(std::string_view code) const {
  auto t = tables_.find(code);
  return t == tables_.end() ? 0 : t->second.size();
}

std::string language_from_locale(std::string_view locale) {
  // find() gives npos, the largest value, for an absent separator, so min() picks the first one
  // present or keeps the whole text.
  std::string_view lang = locale.substr(0, std::min(locale.find('_'), locale.find('-')));
  // Drops an encoding suffix: "C.UTF-8" is cut to "C.UTF" above and to "C" here, which ends up as
  // "en".
  lang = lang.substr(0, lang.find('.'));
  std::string lower;
  for (char c : lang) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return is_supported_language(lower) ? lower : "en";
}

std::string system_language() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // Only the first preference counts: "ja" followed by "es" gives "en". The text is copied
    // because the free below releases it.
    std::string first = locales[0].language ? locales[0].language : "";
    SDL_free(locales);
    if (!first.empty()) return language_from_locale(first);
  }
  const char* lang = std::getenv("LANG");
  return language_from_locale(lang ? lang : "");
}

}  // namespace engine
