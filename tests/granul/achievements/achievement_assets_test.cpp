// What the achievements need from the resources: texts in all six languages and the 22 icons.
#include <gtest/gtest.h>

#include <set>

#include "engine/gfx/image.h"
#include "engine/i18n/translator.h"
#include "engine/platform/platform.h"
#include "granul/progress/achievement_catalogue.h"
#include "granul/progress/achievement_record.h"

// Loads the real resources and checks them against the catalogue, so a missing translation or icon
// fails here instead of showing up on screen. One test walks the languages and their texts; the
// other decodes the pictures into a set and compares its size with the catalogue's.
TEST(AchievementAssets, EveryTextIsInEveryLanguageAndThePositionLineHasBothPlaceholders) {
  engine::Translator t;
  for (auto code : engine::SUPPORTED_LANGUAGES) {
    ASSERT_TRUE(t.set_locale(code));
    for (const AchievementRecord& a : make_achievement_records())
      for (const std::string& key : {a.title, a.desc, a.hint()}) EXPECT_TRUE(t.has(code, key)) << code << " " << key;
    EXPECT_TRUE(t.has(code, "achievement_menu_title")) << code;
    // tr() is given no language and answers for the locale chosen by set_locale() above, whereas
    // has() is told the code.
    const std::string line = t.tr("ACHIEVEMENT_POSITION_FORMAT");
    EXPECT_NE(line.find("{0}"), std::string::npos) << code;
    EXPECT_NE(line.find("{1}"), std::string::npos) << code;
  }
}

TEST(AchievementAssets, TheTwentyTwoIconsAreThereUnderTheirNamesAndAllDiffer) {
  std::set<std::vector<std::uint8_t>> pictures;
  for (const AchievementEntry& e : ACHIEVEMENT_CATALOGUE) {
    engine::Image img;
    ASSERT_TRUE(engine::load_png(engine::platform::asset_path("icon_ach/" + std::string(e.icon_file)), img))
        << e.icon_file;
    EXPECT_EQ(img.width, 128) << e.icon_file;
    EXPECT_EQ(img.height, 128) << e.icon_file;
    // A round medallion: see-through corners, an opaque middle.
    EXPECT_EQ(img.at(1, 1)[3], 0) << e.icon_file;
    EXPECT_EQ(img.at(126, 126)[3], 0) << e.icon_file;
    EXPECT_EQ(img.at(64, 64)[3], 255) << e.icon_file;
    pictures.insert(img.pixels);
  }
  // The set keeps equal pixel data once, so two icons with the same picture would leave 21 here.
  EXPECT_EQ(pictures.size(), ACHIEVEMENT_COUNT);
}
