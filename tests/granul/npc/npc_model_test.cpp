// The NPC record, placement, the sprite painter, the spatial grid and the queries.
#include <set>

#include "granul/npc/people_rig.h"
#include "npc_fixture.h"

TEST(NpcPlacement, BodyCentresOnThePressAndASecondPressTakesTheRingOrder) {
  NpcWorld w;
  w.g._set_brush_material(1000);
  w.g._place_npc(30, 30);
  ASSERT_EQ(w.g.people._npcs().size(), 1u);
  const NpcRef first = w.g.people._npcs()[0];
  // The body is two columns wide and five rows high. Column 30 - 1 = 29 centres it sideways, while
  // row 30 - 4 = 26 puts its feet on the pressed row.
  EXPECT_EQ(first->pos_x, 29);
  EXPECT_EQ(first->pos_y, 26);
  EXPECT_EQ(w.id_at(29, 26), 1001);  // painted at once
  // Before the grid is rebuilt the first NPC is not seen, so the same spot is taken.
  w.g._place_npc(30, 30);
  EXPECT_EQ(w.g.people._npcs()[1]->pos_x, 29);
  EXPECT_EQ(w.g.people._npcs()[1]->pos_y, 26);
  // Dropping the duplicate leaves one body in the way, so the next press tests the ring search
  // against a single known obstacle.
  PeopleRig::npcs(w.g.people).pop_back();
  // Ring 1 overlaps everywhere; ring 2 starts at dx = -2, dy = -2, which is free.
  w.rebuild();
  w.g._place_npc(30, 30);
  // 29 - 2 = 27, so the new body covers columns 27 and 28, right beside the first one's 29 and 30.
  // They touch but share no column.
  EXPECT_EQ(w.g.people._npcs()[1]->pos_x, 27);
  EXPECT_EQ(w.g.people._npcs()[1]->pos_y, 24);
}

TEST(NpcPlacement, KindTeamAndHitPointsComeFromTheSelection) {
  struct Case {
    int menu_id;
    const char* type;
    int team;
    float hp_min, hp_max;
  };
  // An id inside a kind's range selects that kind, not just the first one: 1011 is still an archer
  // and 1061 a zombie tank. 1033 is a status colour rather than a kind and falls back to a
  // warrior.
  const Case cases[] = {{1000, "warrior", 2, 85, 115}, {1011, "archer", 2, 85, 115},
                        {1020, "miner", 2, 85, 115},   {1041, "medic", 2, 85, 115},
                        {1050, "zombie", -1, 85, 115}, {1061, "zombie_tank", -1, 280, 320},
                        {1033, "warrior", 2, 85, 115}};
  for (const Case& c : cases) {
    NpcWorld w;
    // Team 2 is chosen for each case, so the -1 in the zombie rows shows that their kind overrides
    // the selection.
    w.g.people._choose_people_team(2);
    w.g._set_brush_material(c.menu_id);
    w.g._place_npc(40, 40);
    ASSERT_EQ(w.g.people._npcs().size(), 1u) << c.menu_id;
    const NpcRecord& n = *w.g.people._npcs()[0];
    EXPECT_EQ(n.type, c.type);
    EXPECT_EQ(n.team, c.team) << c.menu_id;
    // Hit points vary around 100, or around 300 for the tank, so a range is checked. max_hp must
    // equal the drawn value, or a newcomer would start out wounded or overfull.
    EXPECT_GE(n.hp, c.hp_min);
    EXPECT_LE(n.hp, c.hp_max);
    EXPECT_EQ(n.max_hp, n.hp);
    EXPECT_EQ(n.last_pos_x, n.pos_x);
    EXPECT_EQ(n.spawn_y, n.pos_y);
  }
}

TEST(NpcPlacement, NothingIsPlacedWhenEveryRingIsTaken) {
  NpcWorld w(160, 80);
  // Steps of 2 columns and 5 rows match the body size, so 480 bodies tile columns 0 to 79 and rows
  // 0 to 59 without a gap. The press would put a body at row 30, and the nearest free row for one
  // is 60. The world still has room, yet nothing may be placed.
  for (int y = 0; y < 60; y += 5)
    for (int x = 0; x < 80; x += 2) w.add("warrior", x, y);
  w.rebuild();
  const std::size_t before = w.g.people._npcs().size();
  w.g._set_brush_material(1000);
  w.g._place_npc(40, 34);
  EXPECT_EQ(w.g.people._npcs().size(), before);
}

TEST(NpcSprite, BlueWarriorFacingRight) {
  NpcWorld w;
  NpcRef n = w.add("warrior", 10, 10, TEAM_BLUE, 1);
  w.g.people._draw_npc_pixels(*n);
  // One entry per cell, top row first, for a body facing right. The blue of the team, 1005,
  // appears once on row 2 and once on row 3, on opposite sides.
  const int expected[5][2] = {{1001, 1001}, {1001, 1003}, {1002, 1005}, {1005, 1002}, {1008, 1008}};
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 2; ++col) EXPECT_EQ(w.id_at(10 + col, 10 + row), expected[row][col]) << row << "," << col;
  EXPECT_EQ(count_id(w.g, 1005), 2);
  // Facing left mirrors it; a standing NPC keeps its last facing.
  n->dir = -1;
  // Passing 0 lifts the old pixels before the next pose is drawn. The last draw has dir 0, so it
  // must take its side from the remembered facing.
  w.g.people._draw_npc_pixels(*n, 0);
  w.g.people._draw_npc_pixels(*n);
  w.g.people._draw_npc_pixels(*n, 0);
  n->dir = 0;
  w.g.people._draw_npc_pixels(*n);
  // Facing right, row 1 is 1001, 1003 and row 2 is 1002, 1005. Mirrored, 1003 moves to the left
  // column and 1002 to the right one.
  EXPECT_EQ(w.id_at(10, 11), 1003);
  EXPECT_EQ(w.id_at(11, 12), 1002);
  EXPECT_EQ(n->last_dir, -1);
}

TEST(NpcSprite, MedicCrossArcherBandsAndTheZombieTank) {
  NpcWorld w;
  NpcRef medic = w.add("medic", 10, 10, TEAM_GREEN, 1);
  NpcRef archer = w.add("archer", 20, 10, TEAM_YELLOW, 1);
  // The team given here has no effect, since add() puts zombies on their own team.
  NpcRef tank = w.add("zombie_tank", 30, 10, 0, 1);
  for (const NpcRef& n : {medic, archer, tank}) w.g.people._draw_npc_pixels(*n);
  // The medic's cross fills both cells of row 2 and its team colour both cells of row 3. The
  // archer shows its team colour on both rows instead.
  EXPECT_EQ(w.id_at(10, 12), 1041);
  EXPECT_EQ(w.id_at(11, 12), 1041);
  EXPECT_EQ(w.id_at(10, 13), 1007);
  EXPECT_EQ(w.id_at(11, 13), 1007);
  for (int y : {12, 13})
    for (int x : {20, 21}) EXPECT_EQ(w.id_at(x, y), 1006);
  // The tank's 3 x 6 body: band, torso, torso on row 2 facing right; shoes at the bottom.
  EXPECT_EQ(w.id_at(30, 12), 1063);
  EXPECT_EQ(w.id_at(32, 12), 1062);
  for (int x = 30; x <= 32; ++x) EXPECT_EQ(w.id_at(x, 15), 1064);
}

TEST(NpcSprite, LyingLayoutsLieOnTheTwoBottomRows) {
  NpcWorld w;
  NpcRef n = w.add("warrior", 20, 10, TEAM_RED, 1);
  n->is_lying = true;
  w.g.people._draw_npc_pixels(*n);
  const int right[2][5] = {{1001, 1003, 1004, 1002, 1008}, {1001, 1001, 1002, 1004, 1008}};
  // Standing, the box covers rows 10 to 14. Lying, the body keeps rows 13 and 14 and stretches
  // over five columns from the same left edge, so it still rests on the ground.
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w.id_at(20 + c, 13 + row), right[row][c]);
  // The record remembers which layout is on the grid, since the lying and the standing shape cover
  // different cells.
  EXPECT_TRUE(n->last_render_lying);
  w.g.people._draw_npc_pixels(*n, 0);
  EXPECT_EQ(count_id(w.g, 1001), 0);
  NpcRef tank = w.add("zombie_tank", 40, 10, 0, -1);
  tank->is_lying = true;
  w.g.people._draw_npc_pixels(*tank);
  // Facing left: the rows mirrored, shoes first.
  EXPECT_EQ(w.id_at(40, 13), 1064);
  EXPECT_EQ(w.id_at(45, 15), 1061);
}

TEST(NpcSprite, StatusColoursWhileFlashing) {
  struct Case {
    const char* hit_type;
    float hp;
    int id;
  };
  // The kind of hit picks the colour, and "none" shares the colour of a normal hit. The last row
  // has no hit points left, and the dead colour wins over fire.
  const Case cases[] = {{"acid", 50, 1030},   {"fire", 50, 1031}, {"explosive", 50, 1032}, {"electric", 50, 1035},
                        {"normal", 50, 1033}, {"none", 50, 1033}, {"fire", 0, 1034}};
  for (const Case& c : cases) {
    NpcWorld w;
    NpcRef n = w.add("medic", 20, 20, TEAM_RED, 1);
    n->hit_flash = 3;
    n->hit_type = c.hit_type;
    n->hp = c.hp;
    w.g.people._draw_npc_pixels(*n);
    // Ten cells are the whole two by five body in a single colour. The count covers the entire
    // grid, so a body shifted by the hit shake still passes.
    EXPECT_EQ(count_id(w.g, c.id), 10) << c.hit_type << " " << c.hp;
  }
}

TEST(NpcSprite, CorpseSlumpsTowardItsFacingAndBlinksWithoutEatingTheGround) {
  NpcWorld w;
  w.g._register_material(900, Color{},
                         GranulMaterial::SOLID | GranulMaterial::GRAV_STATIC | GranulMaterial::INVINCIBLE);
  // The floor starts right under the feet, and its second row is swapped for an invincible
  // material, so the slumping body meets two kinds of ground.
  w.floor(15);
  w.fill(0, 16, w.g.grid_width - 1, 16, 900);
  NpcRef n = w.add("warrior", 10, 10, TEAM_RED, 1);
  n->hp = 0.0f;
  n->hit_flash = 3;
  w.g.people._draw_npc_pixels(*n);
  // The corpse is drawn one column toward its facing and two rows lower than pos_x, pos_y: 10, 10
  // becomes 11, 12. Its five rows then reach 16, and the last two must give way to the ground.
  EXPECT_EQ(n->render_x(), 11);
  EXPECT_EQ(n->render_y(), 12);
  // Rows 12-14 of columns 11-12 show the dead colour; rows 15-16 are ground and stay ground.
  for (int y = 12; y <= 14; ++y)
    for (int x = 11; x <= 12; ++x) EXPECT_EQ(w.id_at(x, y), NPC_STATUS_DEAD);
  for (int x = 11; x <= 12; ++x) {
    EXPECT_EQ(w.id_at(x, 15), mat::STONE);
    EXPECT_EQ(w.id_at(x, 16), 900);
  }
  // An even count paints the shape empty, the ground still untouched.
  n->hit_flash = 2;
  w.g.people._draw_npc_pixels(*n);
  EXPECT_EQ(count_id(w.g, NPC_STATUS_DEAD), 0);
  for (int x = 11; x <= 12; ++x) EXPECT_EQ(w.id_at(x, 15), mat::STONE);
  // Facing left it slumps one column to the left.
  n->dir = -1;
  // An odd count shows the body again, this time at column 10 - 1 = 9.
  n->hit_flash = 1;
  w.g.people._draw_npc_pixels(*n);
  EXPECT_EQ(n->render_x(), 9);
}

TEST(NpcSprite, HitShakeNeverPaintsIntoTheGround) {
  NpcWorld w;
  w.floor(15);
  w.fill(0, 0, w.g.grid_width - 1, 9, mat::SAND);  // a ceiling right over the head
  const int ground_before = count_id(w.g, mat::STONE), sand_before = count_id(w.g, mat::SAND);
  NpcRef n = w.add("warrior", 10, 10, TEAM_RED, 1);
  n->hit_type = "normal";
  // The body fills the gap between sand row 9 and stone row 15 exactly, so a shift up or down
  // would overlap one of them. Many draws give the shake the chance to try its different offsets,
  // and the flash is set again each time to keep it running.
  for (int i = 0; i < 300; ++i) {
    n->hit_flash = 3;
    w.g.people._draw_npc_pixels(*n, 0);
    w.g.people._draw_npc_pixels(*n);
  }
  EXPECT_EQ(count_id(w.g, mat::STONE), ground_before);
  EXPECT_EQ(count_id(w.g, mat::SAND), sand_before);
}

TEST(NpcSprite, PaintReplacesWhatTheBodyStandsInAndEraseLiftsOnlyNpcCells) {
  NpcWorld w;
  w.fill(5, 5, 20, 20, mat::SAND);
  w.g._set_cell(12, 12, ARROW_ID);  // an arrow in flight next to the body
  NpcRef n = w.add("warrior", 10, 10, TEAM_RED, 1);
  w.g.people._draw_npc_pixels(*n);
  EXPECT_EQ(w.id_at(10, 10), 1001);  // the sand under the body is gone
  // Counted after painting, so the sand under the body is already lost. An unchanged count after
  // the erase shows that lifting the body leaves empty cells and does not bring the sand back.
  const int sand_with_body = count_id(w.g, mat::SAND);
  w.g.people._draw_npc_pixels(*n, 0);
  for (int y = 10; y < 15; ++y)
    for (int x = 10; x < 12; ++x) EXPECT_EQ(w.id_at(x, y), mat::EMPTY);
  EXPECT_EQ(count_id(w.g, mat::SAND), sand_with_body);
  // The arrow touches the body's right edge at column 12. Erasing must stop at the NPC's own
  // cells, or shots passing close by would vanish.
  EXPECT_EQ(w.id_at(12, 12), ARROW_ID);
}

TEST(NpcQueries, FitTestByMaterial) {
  struct Case {
    int id;
    bool fits;
  };
  // Pixels of people, such as 1001 and 1034, count as free cells. Bodies block each other through
  // the spatial grid instead, which is how allies can overlap while enemies cannot.
  const Case cases[] = {{mat::EMPTY, true}, {mat::SMOKE, true},  {mat::FIRE, true},   {mat::STEAM, true},
                        {mat::GRASS, true}, {mat::VINE, true},   {1001, true},        {1034, true},
                        {mat::SAND, false}, {mat::WATER, false}, {mat::STONE, false}, {mat::ACID, false},
                        {ARROW_ID, false}};
  for (const Case& c : cases) {
    NpcWorld w;
    // A body at 20, 20 covers columns 20 and 21 and rows 20 to 24, so a test that stopped short of
    // the last row or column would miss this cell.
    w.g._set_cell(21, 24, c.id);  // the bottom-right cell of the box
    EXPECT_EQ(w.g.people._can_npc_fit(20, 20), c.fits) << c.id;
  }
  NpcWorld w;
  // The whole box has to lie inside the grid. At grid_width - 1 the second column sticks out and
  // at grid_height - 4 the fifth row does, while one less in each direction is the last place that
  // fits.
  EXPECT_FALSE(w.g.people._can_npc_fit(-1, 10));
  EXPECT_FALSE(w.g.people._can_npc_fit(w.g.grid_width - 1, 10));
  EXPECT_FALSE(w.g.people._can_npc_fit(10, w.g.grid_height - 4));
  EXPECT_TRUE(w.g.people._can_npc_fit(w.g.grid_width - 2, w.g.grid_height - 5));
  // A gap two columns wide and five rows high takes a warrior but not a tank.
  w.fill(30, 30, 40, 40, mat::STONE);
  w.fill(33, 32, 34, 36, mat::EMPTY);
  // Both records stand clear of the gap, so the two answers below differ through body size alone:
  // the tank needs three columns and six rows.
  NpcRef warrior = w.add("warrior", 0, 0), tank = w.add("zombie_tank", 0, 50);
  w.rebuild();
  EXPECT_TRUE(w.g.people._can_npc_fit(33, 32, warrior.get()));
  EXPECT_FALSE(w.g.people._can_npc_fit(33, 32, tank.get()));
}

TEST(NpcQueries, TeamsUniteOnlyWhileALivingZombieWalks) {
  NpcWorld w;
  NpcRef red = w.add("warrior", 10, 10, TEAM_RED), blue = w.add("warrior", 14, 10, TEAM_BLUE);
  NpcRef zombie = w.add("zombie", 60, 40);
  zombie->hp = 0.0f;  // a dead zombie unites nobody
  w.rebuild();
  EXPECT_FALSE(w.g.people._has_active_zombies());
  EXPECT_FALSE(People::_is_ally(*red, *blue, w.g.people._has_active_zombies()));
  EXPECT_EQ(w.g.people._find_closest_enemy(*red, 250.0), blue);
  // At column 13 red would cover 13 and 14, and blue already holds 14. Once a living zombie makes
  // them allies, the very same spot is free.
  EXPECT_FALSE(w.g.people._can_npc_fit(13, 10, red.get()));  // an enemy blocks
  // Changing the hit points does not unite the teams by itself. The flag is computed in the
  // rebuild, so that must follow before the queries answer differently.
  zombie->hp = 50.0f;
  w.rebuild();
  EXPECT_TRUE(w.g.people._has_active_zombies());
  EXPECT_TRUE(People::_is_ally(*red, *blue, true));
  EXPECT_TRUE(w.g.people._can_npc_fit(13, 10, red.get()));  // allies never block
  // Blue is only four columns away, but as an ally it is no longer a target, so the search goes
  // past it to the zombie.
  EXPECT_EQ(w.g.people._find_closest_enemy(*red, 250.0), zombie);
  EXPECT_FALSE(People::_is_ally(*zombie, *red, true));
  EXPECT_TRUE(People::_is_ally(*red, *red, false));
  // The zombie is 50 columns and 30 rows off, about 58 cells, which is inside 250 but outside 40.
  EXPECT_EQ(w.g.people._find_closest_enemy(*red, 40.0), nullptr);  // out of range
}

TEST(NpcQueries, SpatialGridShowsTheWorldAsOfItsLastRebuild) {
  NpcWorld w;
  NpcRef n = w.add("warrior", 10, 10);
  EXPECT_TRUE(w.g.people._get_nearby_npcs(10, 10, 5).empty());  // created after the last rebuild
  w.rebuild();
  ASSERT_EQ(w.g.people._get_nearby_npcs(10, 10, 5).size(), 1u);
  n->pos_x = 80;  // moved away: still listed where it was
  EXPECT_EQ(w.g.people._get_nearby_npcs(10, 10, 5).size(), 1u);
  EXPECT_TRUE(w.g.people._get_nearby_npcs(80, 10, 5).empty());
  w.rebuild();
  EXPECT_TRUE(w.g.people._get_nearby_npcs(10, 10, 5).empty());
  EXPECT_EQ(w.g.people._get_nearby_npcs(80, 10, 5).size(), 1u);
}

TEST(NpcQueries, SameEmojiTwiceKeepsItsTimer) {
  NpcWorld w;
  NpcRef n = w.add("warrior", 10, 10);
  w.g.people._set_npc_emoji(*n, "👋", 1.2);
  n->emoji_timer = 0.3f;
  w.g.people._set_npc_emoji(*n, "👋", 5.0);
  // The repeated call asks for 5 seconds and is ignored, so code that sets the same emoji on each
  // tick cannot keep it up forever. A different emoji takes over at once, with 2 seconds when no
  // time is given.
  EXPECT_FLOAT_EQ(n->emoji_timer, 0.3f);
  w.g.people._set_npc_emoji(*n, "😴");
  EXPECT_FLOAT_EQ(n->emoji_timer, 2.0f);
}

TEST(NpcRecordSharing, RemovedRecordStaysReadableAndPartnersDoNotKeepEachOtherAlive) {
  NpcWorld w;
  NpcRef a = w.add("warrior", 10, 10), b = w.add("warrior", 14, 10);
  a->social_target = b;
  b->social_target = a;
  a->cached_target = b;
  // This reference plays the part of code that still uses a person after its removal. The weak
  // pointers below watch both records without keeping them alive.
  const NpcRef held = b;
  std::weak_ptr<NpcRecord> wa = a, wb = b;
  a.reset();
  b.reset();
  // Index 1 is the second warrior. The rebuild that follows is needed too, because the spatial
  // grid lists records until it is built anew.
  PeopleRig::npcs(w.g.people).erase(w.g.people._npcs().begin() + 1);
  w.rebuild();
  // Still held here: readable with its last values, and its partner is still there.
  EXPECT_EQ(held->pos_x, 14);
  EXPECT_EQ(held->social_target.lock(), wa.lock());
  w.g.people._replace_people({});
  w.rebuild();
  // The held record still names the first one as its social partner, yet that one is freed. The
  // link between partners must stay weak, or two people pointing at each other would never be
  // released.
  EXPECT_TRUE(wa.expired());  // the pair pointing at each other was freed
  EXPECT_FALSE(wb.expired());
}

TEST(NpcSpawn, BlastSpawnIsPaintedAndRefusedPastTheCap) {
  NpcWorld w;
  NpcRef n = w.g.people._spawn_explosion_npc(20, 20, TEAM_GREEN);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->team, TEAM_GREEN);
  EXPECT_FLOAT_EQ(n->hp, 100.0f);
  // The blast spawn paints its body at once, without waiting for a tick.
  EXPECT_NE(w.id_at(20, 20), mat::EMPTY);
  std::set<std::string> kinds;
  // Bodies are two columns apart and the rows six apart, so no two overlap and each of the 100
  // calls can succeed. With the first spawn that makes 101, and the next call returns null.
  for (int i = 0; i < 100; ++i)
    if (NpcRef s = w.g.people._spawn_explosion_npc(2 + (i % 40) * 2, 30 + (i / 40) * 6, 0)) kinds.insert(s->type.str());
  EXPECT_EQ(w.g.people._npcs().size(), 101u);
  EXPECT_EQ(w.g.people._spawn_explosion_npc(20, 20, 0), nullptr);
  // The kind is drawn at random, so a hundred draws are gathered to see the five kinds. No zombie
  // may come out of a blast. The world's fixed seed keeps the result repeatable.
  EXPECT_EQ(kinds, (std::set<std::string>{"warrior", "archer", "miner", "medic", "bomber"}));
}

TEST(NpcPlacement, APressInsideSolidGroundStillPlacesThere) {
  NpcWorld w;
  w.floor(20);
  w.g._set_brush_material(1000);
  w.g._place_npc(30, 40);
  ASSERT_EQ(w.g.people._npcs().size(), 1u);
  // 40 - 4 = 36, so the body lies wholly inside the stone that begins at row 20. Stone fails the
  // fit test, yet a press still places here, and the painted body replaces the stone.
  EXPECT_EQ(w.g.people._npcs()[0]->pos_y, 36);
  EXPECT_EQ(w.id_at(29, 36), 1001);  // the stone there became its head
}
