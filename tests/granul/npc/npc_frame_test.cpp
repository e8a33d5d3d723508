// NPCs in the running game: placed by a press, then moved by the frame loop's tick.
#include "engine/io/temp_data_dir.h"
#include "game/game_fixture.h"
#include "granul/npc/people.h"
#include "granul/sim/material_ids.h"

TEST(NpcFrames, APressPlacesAWarriorThatFallsToTheGroundAndStaysPutWhilePaused) {
  TempDataDir data;
  mark_returning_player();  // the game itself, with no welcome over it
  auto w = make_full_world();
  GranulGrid& g = w->grid();
  const int ground = g.dynamic_grid_height - 20;
  for (int y = ground; y < g.dynamic_grid_height; ++y)
    for (int x = 0; x < g.grid_width; ++x) g._set_cell(x, y, mat::STONE);
  g._set_brush_material(1000);
  engine::Input& in = w->app()->input();
  in.press(cell_point(g, 40, 60));
  w->step(3);  // held: still one NPC
  in.release();
  w->step();
  ASSERT_EQ(g.people._npcs().size(), 1u);
  const NpcRef n = g.people._npcs()[0];
  EXPECT_EQ(n->pos_x, 39);
  w->step(240);
  EXPECT_EQ(n->pos_y, ground - 5);  // feet on the row above the ground
  EXPECT_EQ(g.people._get_nearby_npcs(n->pos_x, n->pos_y, 4.0).size(), 1u);
  EXPECT_GE(g.people._ai_tick_count(), 60);
  g.is_paused = true;
  const int x = n->pos_x, ticks = g.people._ai_tick_count();
  w->step(60);
  EXPECT_EQ(n->pos_x, x);
  EXPECT_EQ(g.people._ai_tick_count(), ticks);
  EXPECT_NE(g._get_cell(n->pos_x, n->pos_y + 4), mat::EMPTY);  // its sprite is still there
}

TEST(NpcFrames, DesktopKeysPickAWarriorAZombieAndTheTeam) {
  TempDataDir data;
  mark_returning_player();  // the game itself, with no welcome over it
  auto w = make_full_world();
  GranulGrid& g = w->grid();
  g.is_paused = true;
  engine::Input& in = w->app()->input();
  in.tap_key('p');
  in.tap_key('t');
  in.tap_key('t');
  w->step();
  EXPECT_EQ(g.tools.selected_material(), 1000);
  EXPECT_EQ(g.people.selected_team(), TEAM_YELLOW);
  in.press(cell_point(g, 40, 60));
  w->step();
  in.release();
  w->step();
  in.tap_key('z');
  w->step();
  in.press(cell_point(g, 80, 60));
  w->step();
  in.release();
  w->step();
  ASSERT_EQ(g.people._npcs().size(), 2u);
  EXPECT_EQ(g.people._npcs()[0]->team, TEAM_YELLOW);
  EXPECT_EQ(g.people._npcs()[1]->type, "zombie");
  EXPECT_EQ(g.people._npcs()[1]->team, TEAM_ZOMBIES);
}
