// The whole HUD strip belongs to the interface, its gaps included.
#include <gtest/gtest.h>

#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "hud_fixture.h"

TEST_F(HudFixture, APressInTheGapBesideTheQuickActionsNeverReachesTheWorld) {
  g->history.save_history_state();
  const std::size_t steps = g->history.history_buffer().size();
  g->hud.ui_tree()->layout();
  const engine::Rect menu = g->hud.material_scroll()->global_rect(), quick = g->hud.action_vbox()->global_rect();
  ASSERT_LT(menu.x + menu.w, quick.x);  // there is a gap between them
  const engine::Vec2 gap{(menu.x + menu.w + quick.x) / 2, quick.y + quick.h / 2};
  EXPECT_EQ(g->hud.ui_tree()->control_at(gap), find("HUD_Footer_BG"));
  tap_at(gap);
  EXPECT_EQ(count_id(*g, 1), 0);
  EXPECT_EQ(g->history.history_buffer().size(), steps);
}
