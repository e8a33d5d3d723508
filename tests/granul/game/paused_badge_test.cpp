// A paused world says so: a badge over the playfield in the player's language, which the brush
// reaches through and which goes as soon as the world runs again.
#include <set>

#include "granul/hud/hud.h"
#include "hud/hud_fixture.h"

using engine::ui::Control;
using engine::ui::Label;

namespace {
struct PausedBadgeTest : HudFixture {
  Control* badge() { return find("PausedBadge"); }
  // Runs a frame before looking, so the answer reflects the current pause state; a badge that does
  // not exist counts as not shown.
  bool badge_shown() {
    frame();
    return badge() && badge()->is_visible_in_tree();
  }
};
}  // namespace

TEST_F(PausedBadgeTest, SpaceShowsTheBadgeOverThePlayfieldAndSpaceAgainTakesItAway) {
  EXPECT_FALSE(badge_shown());
  g->_input().tap_key(engine::key::SPACE);
  // Called directly, so the pause flag can be checked before badge_shown() runs a frame.
  g->_handle_desktop_keys();
  ASSERT_TRUE(g->is_paused);
  ASSERT_TRUE(badge_shown());
  EXPECT_NE(dynamic_cast<Label*>(find("PausedBadgeLabel"))->text.find("Paused"), std::string::npos);
  // Near the top of the playfield, centred, clear of the HUD.
  const engine::Rect r = badge()->global_rect();
  // Rows above the HUD times pixels per cell: 142 rows of 8 would end at 1136, so the badge would
  // have to end above 284.
  const float playfield_bottom = static_cast<float>(g->dynamic_grid_height * g->grid_scale);
  EXPECT_GT(r.w, 0);
  EXPECT_GE(r.y, 0);
  EXPECT_LT(r.y + r.h, playfield_bottom / 4);
  EXPECT_NEAR(r.x + r.w / 2, g->_viewport_size().x / 2, 1.0f);
  g->_input().tap_key(engine::key::SPACE);
  g->_handle_desktop_keys();
  EXPECT_FALSE(g->is_paused);
  EXPECT_FALSE(badge_shown());
}

TEST_F(PausedBadgeTest, TheBrushPoursThroughTheBadge) {
  g->_set_paused(true);
  ASSERT_TRUE(badge_shown());
  const engine::Rect r = badge()->global_rect();
  // The world stays paused, so what the brush paints under the badge cannot fall before it is
  // counted.
  tap_at({r.x + r.w / 2, r.y + r.h / 2});
  EXPECT_GT(count_id(*g, 1), 0);
}

TEST_F(PausedBadgeTest, TheBadgeSpeaksTheInterfaceLanguageAndSurvivesARebuild) {
  g->_set_paused(true);
  std::set<std::string> words;
  for (const char* lang : {"es", "de", "fr"}) {
    g->current_language = lang;
    g->hud._refresh_ui_text();
    g->_setup_main_ui_containers();
    // Flushed before the lookups below, so that a badge freed by the rebuild is neither found nor
    // counted.
    engine::ui::flush_freed_controls();
    ASSERT_TRUE(badge_shown()) << lang;
    const std::string word = g->hud._tr("PAUSED_BADGE");
    // A key returned untranslated could still match the label's text below, so it is ruled out
    // first.
    EXPECT_NE(word, "PAUSED_BADGE") << lang;
    words.insert(word);
    EXPECT_NE(dynamic_cast<Label*>(find("PausedBadgeLabel"))->text.find(word), std::string::npos) << lang;
    int badges = 0;
    for (const auto& c : g->hud.ui_root()->children()) badges += c->name == "PausedBadge";
    EXPECT_EQ(badges, 1) << lang;
  }
  // The set drops duplicates, so two languages sharing a word would leave fewer than three.
  EXPECT_EQ(words.size(), 3u) << "each language its own word";
}
