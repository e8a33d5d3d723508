/*
 * Checks the shipped translation tables and the rules for looking texts up in them. The English
 * texts are merged here separately from the translator, then used as the reference for the other
 * languages' keys and contents. The remaining tests cover choosing a locale, the fallback to the
 * key itself, and small tables written to a temporary folder to show how subsystem files merge.
 */
#include "engine/i18n/translator.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/io/files.h"
#include "engine/platform/platform.h"

using namespace engine;

namespace {
// The English texts of every table file: the main one and each subsystem's.
nlohmann::json english_texts() {
  // A missing or unreadable file gives an empty object, and a failed directory listing ends the
  // loop without throwing. The tests therefore assert that the result isn't empty, or they would
  // pass with nothing to compare.
  auto all = io::read_json_path(platform::asset_path("translations/en.json")).value_or(nlohmann::json::object());
  std::error_code ec;
  for (std::filesystem::directory_iterator it(platform::asset_path("translations"), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_directory(ec)) continue;
    // A key found in several files is kept once, with the later text. Counts taken from this table
    // are therefore counts of distinct keys.
    if (auto part = io::read_json_path(it->path().string() + "/en.json"); part && part->is_object()) all.update(*part);
  }
  return all;
}
}  // namespace

TEST(Translator, EveryLanguageHasEveryKeyOfTheEnglishTable) {
  Translator t;
  auto en = std::optional<nlohmann::json>(english_texts());
  ASSERT_TRUE(en->is_object() && !en->empty());
  for (auto code : SUPPORTED_LANGUAGES) {
    // An equal count together with the presence of each English key means the two key sets match,
    // so a leftover key in one language fails as well.
    EXPECT_EQ(t.key_count(code), en->size()) << code;
    for (auto it = en->begin(); it != en->end(); ++it) EXPECT_TRUE(t.has(code, it.key())) << code << " " << it.key();
  }
}

TEST(Translator, LooksUpInTheActiveLocaleAndShowsUnknownKeysAsThemselves) {
  Translator t;
  ASSERT_TRUE(t.set_locale("it"));
  EXPECT_EQ(t.tr("sand"), "Sabbia");
  ASSERT_TRUE(t.set_locale("de"));
  EXPECT_EQ(t.tr("water"), "Wasser");
  EXPECT_EQ(t.tr("no_such_key"), "no_such_key");
  // A refused locale must leave the active one in place, not reset it.
  EXPECT_FALSE(t.set_locale("xx"));
  EXPECT_EQ(t.locale(), "de");
}

TEST(Translator, TheSystemLanguageFallsBackToEnglish) {
  // The language part decides, whatever its letter case; region and encoding are ignored.
  // Unsupported languages, the "C" locale and an empty string all give English.
  struct Case {
    const char* locale;
    const char* lang;
  } cases[] = {{"es_ES.UTF-8", "es"}, {"pt_BR", "pt"}, {"fr-CA", "fr"}, {"de", "de"},
               {"ja_JP", "en"},       {"", "en"},      {"C", "en"},     {"IT_it", "it"}};
  for (const auto& c : cases) EXPECT_EQ(language_from_locale(c.locale), c.lang) << c.locale;
  EXPECT_TRUE(is_supported_language(system_language()));
}

TEST(Translator, SubsystemTablesMergeIntoTheirLanguage) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("granul_tr_" + std::to_string(::getpid()));
  fs::create_directories(dir / "music");
  fs::create_directories(dir / "broken");
  auto write = [](const fs::path& p, const char* text) { std::ofstream(p) << text; };
  write(dir / "fr.json", R"({"sand": "Sable"})");
  write(dir / "music" / "fr.json", R"({"do": "Do", "sand": "Sable fin"})");
  // Valid JSON but an array, not a table of keys. It must be skipped without losing the other
  // files' texts.
  write(dir / "broken" / "fr.json", R"([1, 2])");
  Translator t(dir.string());
  t.set_locale("fr");
  EXPECT_EQ(t.tr("do"), "Do");
  EXPECT_EQ(t.tr("sand"), "Sable fin");
  // "sand" appears in both tables but counts once, with the subsystem's text replacing the main
  // one; "do" is the second key.
  EXPECT_EQ(t.key_count("fr"), 2u);
  fs::remove_all(dir);
}

TEST(Translator, AMissingTableDirectoryLeavesKeysReadable) {
  Translator t("/nonexistent/translations");
  t.set_locale("fr");
  EXPECT_EQ(t.tr("tools"), "tools");
}

TEST(Translator, EveryTableHoldsRealTextInItsOwnLanguage) {
  Translator t;
  auto en = std::optional<nlohmann::json>(english_texts());
  ASSERT_TRUE(en->is_object() && !en->empty());
  for (auto code : SUPPORTED_LANGUAGES) {
    ASSERT_TRUE(t.set_locale(code));
    int same_as_english = 0;
    for (auto it = en->begin(); it != en->end(); ++it) {
      const std::string text = t.tr(it.key());
      // True for an empty text as well as one made of spaces, since neither holds a character
      // other than a space.
      EXPECT_FALSE(text.find_first_not_of(' ') == std::string::npos) << code << " " << it.key();
      EXPECT_NE(text, it.key()) << code << " shows the bare key";
      same_as_english += text == it.value().get<std::string>();
    }
    // A few words are shared (TNT, lava); a table copied from English is not a translation.
    if (code != "en") {
      // Fewer than a fifth may match: with 100 keys, 19 equal texts pass and 20 fail.
      EXPECT_LT(same_as_english * 5, static_cast<int>(en->size())) << code;
    }
  }
}
