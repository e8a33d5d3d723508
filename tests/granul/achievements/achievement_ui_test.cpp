// The achievement button, its reveal and pulse, the toast, the menu and the detail pop-up.
#include <cmath>

#include "engine/audio/audio_engine.h"
#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "granul/hud/hud.h"
#include "granul/progress/achievement_catalogue.h"
#include "granul/progress/progress.h"
#include "hud/hud_fixture.h"

using namespace engine::ui;

namespace {
int count_named(const Control& c, const std::string& name) {
  int n = c.name == name;
  for (const auto& ch : c.children()) n += count_named(*ch, name);
  return n;
}
int toast_layers(GranulGrid& g) {
  int n = 0;
  for (const auto& c : g.hud.ui_tree()->root().children()) n += c->name.rfind("AchievementToast", 0) == 0;
  return n;
}
}  // namespace

struct AchievementHud : HudFixture {
  // A restart on the same data folder: progress loaded first, then the HUD.
  void restart() {
    w = make_world(135, 240);
    g = &w->grid();
    g->progress._load_global_achievements();
    g->current_language = "en";
    g->hud._refresh_ui_text();
    g->_setup_main_ui_containers();
  }
  Button* button() { return dynamic_cast<Button*>(find("AchievementBtn")); }
  bool pulsing() { return g->hud.achievement_pulse_tween() && g->hud.achievement_pulse_tween()->is_running(); }
  std::int64_t cue_starts(const std::string& sound) {
    std::int64_t n = 0;
    for (auto* p : g->hud.sfx_pool()) n += p && p->sound() && p->sound()->name == sound ? p->starts() : 0;
    return n;
  }
};

TEST_F(AchievementHud, TheFirstUnlockRevealsTheButtonAndTheToastFliesFromIt) {
  const float s = 1.7f;
  ASSERT_EQ(button(), nullptr);
  g->progress._unlock_achievement("boom");
  EXPECT_TRUE(g->progress._is_achievement_menu_unlocked());
  EXPECT_NE(engine::io::read_data_file("achievements.cfg").value_or("").find("achievements_unlocked_menu=true"),
            std::string::npos);
  Button* btn = button();
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn, g->hud.achievement_btn());
  EXPECT_EQ(count_named(g->hud.ui_tree()->root(), "AchievementButton"), 0);
  EXPECT_FLOAT_EQ(btn->modulate.a, 0.0f);
  // The six category buttons shrink to a sixth of the row; the gold one is two of them wide.
  const float w6 = (1080 - 10 * s) / 6;
  EXPECT_NEAR(find("ToolsBtn")->global_rect().w, w6, 1e-3);
  EXPECT_NEAR(btn->global_rect().w, 2 * w6, 1e-3);
  ASSERT_NE(g->hud._achievement_reveal_player(), nullptr);
  EXPECT_FLOAT_EQ(g->hud._achievement_reveal_player()->volume_db(), -80.0f);
  advance(0.4);
  EXPECT_NEAR(g->hud._achievement_reveal_player()->volume_db(), 5.0f, 0.5f);  // the swell
  // The row scrolls to its end for 1.5 s, then the button fades in over 0.6 s and pulses.
  advance(1.1);
  auto* row = static_cast<ScrollArea*>(find("ActionScroll"));
  EXPECT_GT(row->scroll.x, 0.0f);
  EXPECT_FLOAT_EQ(row->scroll.x, row->max_scroll().x);
  EXPECT_LT(btn->modulate.a, 0.1f);
  advance(0.65);
  EXPECT_FLOAT_EQ(btn->modulate.a, 1.0f);
  EXPECT_TRUE(pulsing());
  EXPECT_EQ(toast_layers(*g), 0);
  // 1.0 s after the reveal the toast starts from the button with its cue.
  advance(1.0);
  ASSERT_EQ(toast_layers(*g), 1);
  EXPECT_EQ(cue_starts("achievement_unlock"), 1);
  Control* icon = find("ToastIcon");
  ASSERT_NE(icon, nullptr);
  const engine::Rect b = btn->global_rect();
  EXPECT_NEAR(icon->offset_left, b.x + b.w / 2, 80);  // still near where it rose from
  advance(0.7);
  EXPECT_NEAR(icon->offset_top, b.y + b.h / 2 - 150 * s, 1.0);  // risen 150·s
  ASSERT_NE(g->hud._achievement_reveal_player(), nullptr);
  EXPECT_LT(g->hud._achievement_reveal_player()->volume_db(), -30.0f);  // the menu-unlock sound fading out
  advance(1.3);                                                   // the banner is out, with the title in capitals
  EXPECT_TRUE(find("ToastMask")->visible);
  // Spread out: the banner spans the screen but for equal margins, the icon at its left end.
  const float i = 75 * s, right = b.x + b.w / 2 + i / 2, m = 1080 - right;
  const engine::Rect banner = find("ToastMask")->global_rect();
  EXPECT_NEAR(banner.x, m, 1.0);
  EXPECT_NEAR(banner.w, 1080 - 2 * m, 1.0);
  EXPECT_NEAR(find("ToastBanner")->global_rect().x, m, 1.0);
  EXPECT_NEAR(icon->offset_left, m + i / 2, 1.0);
  EXPECT_EQ(static_cast<Label*>(find("ToastTitle"))->text, "BIG BOOM");
  advance(3.0);
  EXPECT_EQ(toast_layers(*g), 0);                     // fallen away and removed
  EXPECT_EQ(g->hud._achievement_reveal_player(), nullptr);  // the reveal's own player is gone too
}

TEST_F(AchievementHud, AnUnlockIsAnnouncedOnceAndTwoAtOnceGiveTwoToasts) {
  g->progress._set_achievement_menu_unlocked(true);
  g->_setup_main_ui_containers();
  g->progress._unlock_achievement("god");
  g->progress._unlock_achievement("paint");
  g->progress._unlock_achievement("god");
  advance(1.05);  // the row's scroll, then both toasts together
  EXPECT_EQ(toast_layers(*g), 2);
  advance(5.0);
  EXPECT_EQ(toast_layers(*g), 0);
  EXPECT_EQ(cue_starts("achievement_unlock"), 2);
}

TEST_F(AchievementHud, OpeningTheMenuMarksEverythingSeenSavesAndStopsThePulse) {
  g->progress._unlock_achievement("boom");
  g->progress._unlock_achievement("god");
  advance(6.0);
  ASSERT_TRUE(pulsing());
  restart();
  ASSERT_NE(button(), nullptr);
  EXPECT_TRUE(pulsing()) << "unseen achievements pulse after a restart";
  tap("AchievementBtn");
  EXPECT_FALSE(pulsing());
  EXPECT_FALSE(g->progress._has_unseen_achievements());
  EXPECT_TRUE(shown(g->hud.achievement_panel()));
  auto cfg = engine::io::read_config("achievements.cfg");
  ASSERT_TRUE(cfg.has_value());
  EXPECT_EQ(cfg->get_string_list("progression", "seen_ids"), (std::vector<std::string>{"god", "boom"}));
  advance(0.2);
  EXPECT_EQ(button()->modulate, (engine::Rgba{1, 1, 1, 1}));
  restart();
  ASSERT_NE(button(), nullptr);
  EXPECT_FALSE(pulsing());
  EXPECT_EQ(button()->modulate, (engine::Rgba{1, 1, 1, 1}));
}

TEST_F(AchievementHud, AHudRebuildGivesANewButtonAndMovesThePulseToIt) {
  g->progress._unlock_achievement("boom");
  advance(6.0);
  Button* old = g->hud.achievement_btn();
  ASSERT_TRUE(pulsing());
  g->_change_language("de");  // rebuilds the HUD
  flush_freed_controls();
  EXPECT_FALSE(control_alive(old));
  ASSERT_TRUE(control_alive(g->hud.achievement_btn()));
  EXPECT_EQ(g->hud.achievement_btn(), button());
  EXPECT_EQ(count_named(g->hud.ui_tree()->root(), "AchievementBtn"), 1);
  EXPECT_EQ(g->hud.achievement_btn()->find_as<Label>("Caption")->text, g->hud._tr("achievement_btn"));
  ASSERT_TRUE(pulsing());
  advance(0.4);
  EXPECT_GT(g->hud.achievement_btn()->modulate.r, 1.1f);  // the new button pulses
  // A slot whose flag is off takes the button away with its pulse.
  g->progress._set_achievement_menu_unlocked(false);
  g->_setup_main_ui_containers();
  EXPECT_EQ(button(), nullptr);
  EXPECT_EQ(g->hud.achievement_btn(), nullptr);
  EXPECT_FALSE(pulsing());
  EXPECT_EQ(find("ActionButtons")->child_count(), 6);
}

TEST_F(AchievementHud, TheMenuListsAllTwentyTwoWithTheirStateAndOpensOnlyUnlockedDetails) {
  g->progress._unlock_achievement("massive_fight");
  advance(6.0);
  tap("AchievementBtn");
  ASSERT_TRUE(shown(g->hud.achievement_panel()));
  EXPECT_EQ(static_cast<Label*>(find("AchievementMenuTitle"))->text, g->hud._tr("achievement_menu_title"));
  Control* list = find("AchieveList");
  ASSERT_EQ(list->child_count(), 22);
  for (int k = 0; k < 22; ++k)
    EXPECT_EQ(list->child(k)->get_meta<std::string>("achievement_id", ""), ACHIEVEMENT_CATALOGUE[k].id);
  Control* first = list->child(0);
  Control* second = list->child(1);
  EXPECT_FALSE(first->find("ItemLock")->visible);
  EXPECT_EQ(first->find_as<Label>("ItemDesc")->text, g->hud._tr("ach_massive_fight_desc"));
  EXPECT_TRUE(second->find("ItemLock")->visible);
  EXPECT_EQ(second->find_as<Label>("ItemDesc")->text, g->hud._tr("ach_electrifying_hint"));
  EXPECT_FLOAT_EQ(second->find_as<Label>("ItemTitle")->modulate.a, 0.4f);

  tap_at(centre_of(second));  // locked: nothing
  EXPECT_EQ(find("AchievementDetailPopup"), nullptr);
  tap_at(centre_of(first));
  ASSERT_NE(find("AchievementDetailPopup"), nullptr);
  auto* pos = static_cast<Label*>(find("AchievementDetailPosition"));
  EXPECT_EQ(pos->text, "Achievement 1 of 22");
  EXPECT_EQ(static_cast<Label*>(find("AchievementDetailTitle"))->text, g->hud._tr("ach_massive_fight_title"));
  // The panel sits in the middle of the screen; the line in its bottom-right corner.
  const engine::Rect panel = find("AchievementDetailPanel")->global_rect();
  EXPECT_NEAR(panel.x + panel.w / 2, 540, 1.0);
  EXPECT_NEAR(panel.y + panel.h / 2, 960, 1.0);
  const engine::Rect line = pos->global_rect();
  EXPECT_NEAR(panel.x + panel.w - (line.x + line.w), static_cast<int>(15 * 1.7f), 1.0);
  EXPECT_NEAR(panel.y + panel.h - (line.y + line.h), static_cast<int>(10 * 1.7f), 1.0);
  tap("AchievementDetailOk");
  EXPECT_EQ(find("AchievementDetailPopup"), nullptr);
  tap_at(centre_of(first));
  ASSERT_NE(find("AchievementDetailPopup"), nullptr);
  const int sand_before = count_id(*g, 1);
  tap_at({20, 20});  // the dim closes it, and the press never reaches the world under it
  EXPECT_EQ(find("AchievementDetailPopup"), nullptr);
  EXPECT_EQ(count_id(*g, 1), sand_before);
  // A second press on the button closes the menu.
  tap("AchievementBtn");
  EXPECT_FALSE(shown(g->hud.achievement_panel()));
}

TEST_F(AchievementHud, ADragOverAnItemScrollsWithoutOpeningIt) {
  g->progress._unlock_achievement("massive_fight");
  advance(6.0);
  tap("AchievementBtn");
  Control* first = find("AchieveList")->child(0);
  const engine::Vec2 p = centre_of(first);
  auto& in = g->_input();
  const float step = 12 * 1.7f / 3;
  in.move(p);
  in.press(p);
  frame();
  for (int k = 1; k <= 4; ++k) {
    in.move({p.x, p.y - step * k});
    frame();
  }
  in.release({p.x, p.y - step * 4});
  frame();
  EXPECT_EQ(find("AchievementDetailPopup"), nullptr);
  EXPECT_GT(static_cast<ScrollArea*>(find("AchieveScroll"))->scroll.y, 0.0f);
}

TEST_F(AchievementHud, OpeningAnotherPanelHidesTheMenu) {
  g->progress._unlock_achievement("god");
  advance(6.0);
  tap("AchievementBtn");
  ASSERT_TRUE(shown(g->hud.achievement_panel()));
  tap("ToolsBtn");
  EXPECT_FALSE(shown(g->hud.achievement_panel()));
  EXPECT_TRUE(shown(g->hud.tools_panel()));
}
