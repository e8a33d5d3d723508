// The category row stays where the player left it: a toast scrolls it to the trophy button at
// its end, then back; and a press that begins while the game holds the row presses no tab.
#include <cmath>

#include "granul/hud/hud.h"
#include "granul/progress/progress.h"
#include "hud/hud_fixture.h"

using namespace engine::ui;

namespace {
struct CategoryRow : HudFixture {
  ScrollArea* row() { return static_cast<ScrollArea*>(find("ActionScroll")); }
  void revealed_row() {
    g->progress._set_achievement_menu_unlocked(true);
    g->_setup_main_ui_containers();
    flush_freed_controls();
  }
  // Where a tab is on screen now, without scrolling anything to show it.
  engine::Vec2 where(const std::string& name) {
    const engine::Rect r = find(name)->global_rect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  bool any_panel_open() {
    for (Control* p : {g->hud.tools_panel(), g->hud.lab_panel(), g->hud.disaster_panel(), g->hud.npc_panel(), g->hud.paint_panel()})
      if (shown(p)) return true;
    return shown(g->hud.music_panel());
  }
};
}  // namespace

TEST_F(CategoryRow, AfterEachToastTheRowGoesBackWhereThePlayerLeftIt) {
  struct Case {
    bool first_unlock;  // the reveal's own scroll, or a later unlock's
    float player_scroll;
    double to_end, until_back;  // seconds from the unlock
  };
  // First: reveal 1.5 + fade 0.6 + wait 1.0, the icon's rise 0.8, then 1.0 back.
  // Later: 1.0 to the end, the rise 0.8, then 1.0 back.
  for (const Case& c : {Case{true, 0.0f, 1.6, 4.9}, Case{false, 60.0f, 1.05, 2.85}}) {
    SCOPED_TRACE(c.first_unlock);
    build(135, 240);
    if (!c.first_unlock) revealed_row();
    row()->set_scroll({c.player_scroll, 0});
    g->progress._unlock_achievement("god");
    advance(c.to_end);
    EXPECT_GT(row()->scroll.x, c.player_scroll + 100) << "the toast flies from the end of the row";
    EXPECT_FLOAT_EQ(row()->scroll.x, row()->max_scroll().x);
    EXPECT_TRUE(g->hud._category_row_held());
    advance(c.until_back - c.to_end + 0.05);
    EXPECT_NEAR(row()->scroll.x, c.player_scroll, 0.01);
    EXPECT_FALSE(g->hud._category_row_held());
  }
}

TEST_F(CategoryRow, TwoToastsTogetherTakeTheRowBackOnceTheLastHasFlown) {
  revealed_row();
  row()->set_scroll({40, 0});
  g->progress._unlock_achievement("god");
  advance(1.5);
  g->progress._unlock_achievement("paint");
  advance(1.5);
  EXPECT_TRUE(g->hud._category_row_held()) << "the second toast still needs the button";
  EXPECT_FLOAT_EQ(row()->scroll.x, row()->max_scroll().x);
  advance(1.5);
  EXPECT_NEAR(row()->scroll.x, 40, 0.01);
  EXPECT_FALSE(g->hud._category_row_held());
}

TEST_F(CategoryRow, APressBegunWhileTheGameScrollsTheRowPressesNoTab) {
  revealed_row();
  const engine::Vec2 people = where("NPCBtn");
  g->progress._unlock_achievement("god");
  advance(0.4);  // on its way to the end: another tab now slides under the finger
  tap_at(people);
  EXPECT_FALSE(any_panel_open());
  EXPECT_EQ(count_id(*g, 1), 0) << "nor does it pour";
  // Pressed while held and let go once the row is back: still no tab.
  auto& in = g->_input();
  in.move(people);
  in.press(people);
  frame();
  advance(3.0);
  ASSERT_FALSE(g->hud._category_row_held());
  in.release(people);
  frame();
  frame();
  EXPECT_FALSE(any_panel_open());
  // Back where it was, the tab is under the finger again.
  EXPECT_EQ(where("NPCBtn").x, people.x);
  tap_at(people);
  EXPECT_TRUE(shown(g->hud.npc_panel()));
}
