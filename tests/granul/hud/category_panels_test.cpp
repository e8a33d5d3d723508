// Every operation that closes, rebuilds or hit-tests the category panels does what the panel's
// row of the one table says.
#include <gtest/gtest.h>

#include "granul/hud/category_panels.h"
#include "hud_fixture.h"

using engine::ui::Control;

namespace {
// The rows whose panel this HUD builds (the save panel and the achievement menu come later).
std::vector<const CategoryPanel*> built_rows(GranulGrid& g) {
  std::vector<const CategoryPanel*> rows;
  for (const CategoryPanel& row : CATEGORY_PANELS)
    if (engine::ui::control_alive(g.hud.panel(row.link)) && row.close == PanelClose::HIDE) rows.push_back(&row);
  return rows;
}
}  // namespace

TEST_F(HudFixture, EachPanelClosesOnAWorldPressAndSurvivesARebuildAsItsRowSays) {
  const auto rows = built_rows(*g);
  ASSERT_EQ(rows.size(), 5u);  // tools, lab, disasters, NPCs, paint
  for (const CategoryPanel* row : rows) {
    SCOPED_TRACE(std::string(row->name));
    g->hud._close_all_popups();
    (g->hud.panel(row->link))->visible = true;
    g->hud._update_menu_highlights();
    EXPECT_TRUE(g->hud._is_menu_button_lit(std::string(row->button_key)));

    g->_setup_main_ui_containers();  // a rebuild keeps it open when its row remembers it
    Control* panel = g->hud.panel(row->link);
    ASSERT_TRUE(engine::ui::control_alive(panel));
    EXPECT_EQ(panel->visible, !row->remembered.empty());

    panel->visible = true;
    g->hud._close_panels_on_world_press();
    EXPECT_EQ(panel->visible, !row->closes_on_world_press);

    panel->visible = true;
    g->hud._close_all_popups();
    EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(g->hud._is_menu_button_lit(std::string(row->button_key)));
  }
}

TEST_F(HudFixture, OnlyThePanelsMarkedHiddenAtStartAreHiddenThen) {
  for (const CategoryPanel* row : built_rows(*g)) (g->hud.panel(row->link))->visible = true;
  g->hud._hide_panels_at_start();
  for (const CategoryPanel* row : built_rows(*g))
    EXPECT_EQ((g->hud.panel(row->link))->visible, !row->hidden_at_start) << row->name;
}
