// Taking control of an NPC, driving it, its actions, the arcade menu and the people panel.
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/jobs/worker_pool.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/game/granul_main.h"
#include "granul/hud/hud.h"
#include "granul/npc/people_rig.h"
#include "hud/hud_fixture.h"
#include "npc/npc_fixture.h"

namespace {
// A HUD world with ground and NPCs standing on it.
struct ControlFixture : HudFixture {
  // The record goes straight into the list instead of through placement, so it stands exactly at
  // x, y and no pixels are painted here. The type must be set before the team, because _is_zombie
  // reads it and a zombie overrides the team asked for. Rebuilding the hash at once lets a pick
  // find the newcomer without a tick.
  NpcRef add(const std::string& type, int x, int y, int team = TEAM_RED) {
    auto npc = std::make_shared<NpcRecord>();
    npc->id = PeopleRig::state(g->people)._npc_id_counter++;
    npc->type = type;
    npc->team = People::_is_zombie(*npc) ? TEAM_ZOMBIES : team;
    npc->pos_x = x;
    npc->pos_y = y;
    PeopleRig::npcs(g->people).push_back(npc);
    g->people._update_npc_spatial_hash();
    return npc;
  }
  // With row 100, a five-row body at y = 95 covers rows 95 to 99 and stands on the stone.
  void ground(int row) {
    for (int y = row; y < g->dynamic_grid_height; ++y)
      for (int x = 0; x < g->grid_width; ++x) g->_set_cell(x, y, mat::STONE);
  }
};
}  // namespace

TEST_F(ControlFixture, TakingControlMakesTheNpcSturdierAndSwapsTheControls) {
  ground(100);
  auto npc = add("warrior", 40, 95);
  npc->hp = 40.0f;
  npc->is_fleeing = true;
  g->_take_control_of(npc);
  EXPECT_EQ(g->people.controlled_npc(), npc);
  // The wounded 40 points do not survive the takeover: current and maximum hit points both end at
  // 160, so the NPC starts with a full bar.
  EXPECT_FLOAT_EQ(npc->hp, 160.0f);
  EXPECT_FLOAT_EQ(npc->max_hp, 160.0f);
  EXPECT_FALSE(npc->is_fleeing);
  EXPECT_TRUE(shown(find("NPCControlGUI")));
  EXPECT_FALSE(shown(g->hud.main_controls()));
  // Its own mind no longer runs: left alone it never picks a direction.
  for (int i = 0; i < 200; ++i) {
    // The tick's searches read the spatial hash, so it is rebuilt before each step, as the frame
    // loop would do.
    g->people._update_npc_spatial_hash();
    g->people._process_npcs(NPC_TICK_SECONDS);
    ASSERT_EQ(npc->dir, 0) << i;
  }
  // Exit: the record stays in the world, the usual controls come back.
  tap("ExitBtn");
  EXPECT_EQ(g->people.controlled_npc(), nullptr);
  // Leaving control must not take the record out of the people list; it goes back to being an
  // ordinary NPC.
  EXPECT_NE(std::find(g->people._npcs().begin(), g->people._npcs().end(), npc), g->people._npcs().end());
  EXPECT_TRUE(shown(g->hud.main_controls()));
  EXPECT_FALSE(shown(find("NPCControlGUI")));
}

TEST_F(ControlFixture, APickTakesTheNearestLivingNpcNeverACorpse) {
  auto corpse = add("warrior", 40, 50);
  // The corpse stands exactly on the picked point, so distance alone would choose it. Its running
  // flash marks a body still being shown, and zero hit points must still rule it out.
  corpse->hp = 0.0f;
  corpse->hit_flash = 10;
  auto gone = std::make_shared<NpcRecord>();  // in the spatial grid, but removed from the world
  gone->pos_x = 41;
  gone->pos_y = 50;
  PeopleRig::state(g->people).npc_spatial_grid[0].push_back(gone);
  auto far = add("archer", 49, 50);
  auto near = add("medic", 46, 50);
  // The medic is 6 columns away and the archer 9, so the medic wins. Once its hit points drop to
  // zero the archer is next, without a rebuild, because the pick reads hit points from the record
  // itself.
  EXPECT_EQ(g->_pick_npc_to_control(40, 50), near);
  near->hp = 0.0f;
  EXPECT_EQ(g->_pick_npc_to_control(40, 50), far);
  EXPECT_EQ(g->_pick_npc_to_control(120, 200), nullptr);
}

TEST_F(ControlFixture, ADeadOrRemovedNpcEndsControlAtTheNextInputStep) {
  // Control can lose its NPC in two ways: the record stays listed with no hit points, or the list
  // is emptied while the record is still alive through this test's own reference.
  for (bool remove : {false, true}) {
    auto npc = add("warrior", 40, 50);
    g->_take_control_of(npc);
    if (remove)
      g->people._replace_people({});
    else
      npc->hp = 0.0f;
    // The input step is what notices the loss, so neither death nor removal needs its own call to
    // end control. The usual buttons must return in the same step.
    g->_handle_controlled_npc_input(1.0 / 60);
    EXPECT_EQ(g->people.controlled_npc(), nullptr) << remove;
    EXPECT_TRUE(shown(g->hud.main_controls()));
  }
  // A reset ends control and a pending pick.
  auto npc = add("warrior", 40, 50);
  g->_take_control_of(npc);
  g->_clear_all();
  EXPECT_EQ(g->people.controlled_npc(), nullptr);
  g->is_selecting_npc_to_control = true;
  g->_clear_all();
  EXPECT_FALSE(g->is_selecting_npc_to_control);
}

TEST_F(ControlFixture, EachKindsActionAndItsCooldown) {
  ground(100);
  // One row is one action: the kind, whether a foe stands five columns away, the cooldown left
  // afterwards and the projectiles in flight. A warrior pays 0.6 for a blow that lands and 0.4 for
  // a swing at nothing, while a tank with nobody near throws something and waits 2.0.
  struct Case {
    const char* type;
    bool enemy_near;
    float cooldown;
    std::size_t projectiles;
  } cases[] = {
      {"warrior", true, 0.6f, 0}, {"warrior", false, 0.4f, 0},    {"zombie", true, 0.8f, 0},
      {"zombie", false, 0.5f, 0}, {"zombie_tank", true, 1.0f, 0}, {"zombie_tank", false, 2.0f, 1},
      {"archer", false, 1.0f, 1}, {"miner", false, 1.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.enemy_near ? " near" : " alone"));
    // Clearing drops the people and projectiles of the previous round, so the projectile count
    // below belongs to this action alone. The ground has to be painted again afterwards.
    g->_clear_all();
    ground(100);
    auto npc = add(c.type, 40, 95);
    if (c.enemy_near) add("warrior", 45, 95, TEAM_BLUE);
    if (c.enemy_near && People::_is_zombie(*npc)) {
      g->people._npcs().back()->team = TEAM_BLUE;
    }
    // add() refreshes the hash but not the zombie flag. The flag decides whether red and blue are
    // allies, so one left over from another round could turn the target into a friend.
    g->people._update_zombie_presence();
    g->people._update_npc_spatial_hash();
    g->_take_control_of(npc);
    g->_trigger_controlled_npc_action();
    EXPECT_FLOAT_EQ(npc->attack_cooldown, c.cooldown);
    EXPECT_EQ(g->people._projectiles().size(), c.projectiles);
    if (c.enemy_near) {
      // The foe was added last, so it is at the back of the list. It began with 100 points, and
      // anything below that proves the blow landed.
      EXPECT_LT(g->people._npcs().back()->hp, 100.0f);
    }
  }
  // The archer shoots level in its facing even with nobody in sight.
  g->_clear_all();
  auto archer = add("archer", 40, 50);
  // dir stays 0, so the shot has to take its side from last_dir, and -1 must give a negative vx.
  archer->last_dir = -1;
  g->_take_control_of(archer);
  g->_trigger_controlled_npc_action();
  ASSERT_EQ(g->people._projectiles().size(), 1u);
  EXPECT_LT(g->people._projectiles()[0].vx, 0.0f);
  // The medic heals its wounded allies around it.
  g->_clear_all();
  auto medic = add("medic", 40, 50, TEAM_GREEN);
  auto hurt = add("warrior", 50, 50, TEAM_GREEN);
  hurt->hp = 50.0f;
  g->_take_control_of(medic);
  g->_trigger_controlled_npc_action();
  // One action adds 25 points to an ally ten columns away: 50 becomes 75.
  EXPECT_FLOAT_EQ(hurt->hp, 75.0f);
  EXPECT_FLOAT_EQ(medic->attack_cooldown, 0.8f);
}

TEST_F(ControlFixture, ThePadMovesTheNpcAndTheWorldKeepsRunning) {
  ground(100);
  auto npc = add("warrior", 40, 95);
  g->_take_control_of(npc);
  auto* pad = find("DirectionPad");
  ASSERT_NE(pad, nullptr);
  const engine::Rect r = pad->global_rect();
  auto& in = g->_input();
  // A point at 95 % of the width and half the height pushes the pad right with no vertical part,
  // so no jump mixes into the walk.
  const engine::Vec2 right{r.x + r.w * 0.95f, r.y + r.h / 2};
  in.move(right);
  in.press(right);
  // The frame comes first so that the pad has seen the press before the input step reads it. The
  // tick after it shows that the world runs on under control.
  for (int f = 0; f < 30; ++f) {
    frame();
    g->_handle_controlled_npc_input(1.0 / 60);
    g->people._update_npc_spatial_hash();
    g->people._process_npcs(NPC_TICK_SECONDS);
  }
  EXPECT_GT(npc->pos_x, 41);
  EXPECT_EQ(npc->dir, 1);
  in.release(right);
  frame();
  // No tick runs in this loop, so the input step by itself has to bring the leftover speed down to
  // rest.
  for (int f = 0; f < 30; ++f) g->_handle_controlled_npc_input(1.0 / 60);
  EXPECT_FALSE(g->npc_pad_active);
  EXPECT_NEAR(npc->vx, 0.0f, 0.01f);
}

TEST_F(ControlFixture, TheArcadeMenuShowsTheChoiceAndTeamsKeepItOpen) {
  auto npc = add("warrior", 40, 50);
  g->_take_control_of(npc);
  tap("MenuBtn");
  EXPECT_TRUE(g->is_npc_mode_menu_open);
  EXPECT_TRUE(shown(g->hud.main_controls()));
  EXPECT_TRUE(g->_is_any_ui_blocking());
  // A team keeps the menu open; a kind closes it.
  g->hud._toggle_category_panel(g->hud.npc_panel());
  tap("team_btn_2");
  EXPECT_EQ(g->people.selected_team(), 2);
  EXPECT_TRUE(g->is_npc_mode_menu_open);
  tap("archer_btn");
  EXPECT_EQ(g->tools.selected_material(), 1010);
  EXPECT_FALSE(g->is_npc_mode_menu_open);
  EXPECT_FALSE(shown(g->hud.npc_panel()));  // closing hides the panels, it never reopens them
  ArcadeChoice c = g->_arcade_choice();
  EXPECT_EQ(c.kind, ArcadeChoice::NPC_KIND);
  EXPECT_EQ(c.name, "Archer");
  EXPECT_EQ(c.color, Color::hex(0xFFD700));
  // A running disaster wins over the kind.
  DisastersRig::tornado(g->disasters).tornado_intensity = 2;
  c = g->_arcade_choice();
  EXPECT_EQ(c.kind, ArcadeChoice::DISASTER);
  EXPECT_EQ(c.name, g->hud._tr("tornado"));
  EXPECT_EQ(c.detail, g->hud._tr("med"));
}

TEST_F(HudFixture, ThePeoplePanelSetsKindTeamAndControl) {
  g->hud._toggle_category_panel(g->hud.npc_panel());
  tap("zombie_btn");
  EXPECT_EQ(g->tools.selected_material(), 1050);
  EXPECT_FALSE(shown(find("team_flow")));  // zombies have no team
  tap("warrior_btn");
  EXPECT_TRUE(shown(find("team_flow")));
  tap("team_btn_3");
  EXPECT_EQ(g->people.selected_team(), 3);
  EXPECT_TRUE(lit_blue(registered_button("team_btn_3")));
  tap("control_active_btn");
  EXPECT_TRUE(g->is_selecting_npc_to_control);
  // Choosing a person to control also drops the warrior brush picked above, so the selected
  // material falls back to 0.
  EXPECT_EQ(g->tools.selected_material(), 0);
  EXPECT_EQ(registered_button("control_active_btn")->text, g->hud._tr("selecting_npc"));
  tap("control_disabled_btn");
  EXPECT_FALSE(g->is_selecting_npc_to_control);
  EXPECT_TRUE(shown(g->hud.npc_panel()));  // "inactive" leaves the panel open
  // What is coming does nothing.
  const int before = g->tools.selected_material();
  tap("mage_btn");
  EXPECT_EQ(g->tools.selected_material(), before);
}

TEST(NpcControlTimers, AContinuationAfterASceneReloadDoesNothing) {
  engine::AppOptions ao;
  ao.headless = true;
  engine::App app(ao);
  ASSERT_TRUE(app.start());
  engine::WorkerPool pool(1);
  SceneOptions so;
  so.pool = &pool;
  so.seeded = true;
  so.seed = 1;
  // The factory runs again on reload, so it holds its own copy of the options. The pool is shared
  // by pointer and has to outlive both scenes.
  app.set_scene_factory([so](engine::App& a) { return build_main_scene(a, so); });
  app.run(20);
  GranulWorldNode* node = find_world_node(app.scene());
  ASSERT_NE(node, nullptr);
  bool ran = false;
  node->grid()._run_after(0.5, [&ran] { ran = true; });
  // The node found earlier belongs to the scene being replaced, so the world is looked up afresh
  // below. The 60 frames must outlast the 0.5 second delay, or a flag that stays false would prove
  // nothing.
  app.reload_scene();
  app.run(60);
  EXPECT_FALSE(ran);
  // A world that lives on still gets its continuations.
  find_world_node(app.scene())->grid()._run_after(0.1, [&ran] { ran = true; });
  app.run(20);
  EXPECT_TRUE(ran);
}
