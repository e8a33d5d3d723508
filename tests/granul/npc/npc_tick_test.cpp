// The NPC tick: its clock, bubbles, world damage, the mind's social rules and death.
#include <algorithm>

#include "granul/disasters/disasters_rig.h"
#include "granul/npc/people_rig.h"
#include "granul/render/render_rig.h"
#include "npc_fixture.h"

namespace {
// Spent sparks can remain in the array with no life left, so the size of vs_life would not tell
// how many are still burning.
int living_sparks(const GranulGrid& g) {
  return static_cast<int>(std::count_if(RenderRig::state(g.render).vs_life.begin(),
                                        RenderRig::state(g.render).vs_life.end(), [](float l) { return l > 0.0f; }));
}
// The arrow's id is taken out of the range that starts at NPC_ID_FIRST, so a flying arrow is not
// counted as part of a body. Each comparison adds 0 or 1.
int npc_cells(const GranulGrid& g) {
  int n = 0;
  for (auto word : g.cells) n += cell_id(word) >= NPC_ID_FIRST && cell_id(word) != ARROW_ID;
  return n;
}
}  // namespace

// Sixty frames make one second, ideally twenty ticks. Three frames of 1/60 land right on 50 ms,
// where rounding may push a tick to the fourth frame. With four frames to every tick there would
// be fifteen, which is the lower bound.
TEST(NpcTick, RunsEveryFiftyMillisecondsAndTimersFallByAFixedStep) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("warrior", 20, 35);
  n->attack_cooldown = 5.0f;
  for (int frame = 0; frame < 60; ++frame) {
    w.rebuild();
    w.g.people._process_npcs(1.0 / 60.0);
  }
  const int ticks = w.g.people._ai_tick_count();
  EXPECT_GE(ticks, 15);
  EXPECT_LE(ticks, 20);
  // The cooldown falls by 0.05 for each tick, not by the frame time. After 20 ticks it stands at
  // 5.0 - 1.0 = 4.0, however the frames were spread.
  EXPECT_NEAR(n->attack_cooldown, 5.0f - 0.05f * ticks, 1e-4);
}

TEST(NpcTick, DeadNpcShowsASkullAndLeavesOnTheTickItsFlashEnds) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("warrior", 20, 35);
  n->hp = 0.0f;
  // A flash of 3 keeps the dead NPC in the list for two more ticks, and the third tick removes it
  // together with its cells.
  n->hit_flash = 3;
  w.tick();
  ASSERT_EQ(w.g.people._npcs().size(), 1u);
  EXPECT_EQ(n->current_emoji, "💀");
  w.tick();
  ASSERT_EQ(w.g.people._npcs().size(), 1u);
  w.tick();
  EXPECT_TRUE(w.g.people._npcs().empty());
  EXPECT_EQ(npc_cells(w.g), 0);
  EXPECT_EQ(n->current_emoji, "");
  EXPECT_EQ(n->pos_x, 20);  // still readable through the reference held here
}

TEST(NpcTick, FiveTeamMatesRaiseExactlyOneLeader) {
  NpcWorld w;
  w.floor(40);
  for (int i = 0; i < 5; ++i) w.add("warrior", 20 + 4 * i, 35);
  // Twelve ticks give each NPC two turns to think, as one comes round every six ticks.
  w.tick(12);
  const auto leaders = [&] {
    return std::count_if(w.g.people._npcs().begin(), w.g.people._npcs().end(),
                         [](const NpcRef& n) { return n->is_leader; });
  };
  // The search below dereferences its result at once, which needs a leader to exist, so this must
  // be an assertion that ends the test.
  ASSERT_EQ(leaders(), 1);
  const NpcRef leader =
      *std::find_if(w.g.people._npcs().begin(), w.g.people._npcs().end(), [](const NpcRef& n) { return n->is_leader; });
  EXPECT_FLOAT_EQ(leader->max_hp, 150.0f);
  EXPECT_FLOAT_EQ(leader->knockback_mult, 0.7f);
  w.add("warrior", 60, 35);  // a sixth arriving later
  w.tick(24);
  EXPECT_EQ(leaders(), 1);
  // Four are too few.
  NpcWorld v;
  v.floor(40);
  for (int i = 0; i < 4; ++i) v.add("warrior", 20 + 4 * i, 35);
  v.tick(24);
  EXPECT_TRUE(
      std::none_of(v.g.people._npcs().begin(), v.g.people._npcs().end(), [](const NpcRef& n) { return n->is_leader; }));
}

// The blast sits exactly on the NPC's position, where there is no sideways direction to push in.
// The throw must then go straight up, with vx at zero.
TEST(NpcTick, BlastOnTheCentreThrowsTheNpcStraightUp) {
  NpcWorld w(96, 96);
  w.floor(60);
  NpcRef n = w.add("warrior", 40, 55);
  // The large health keeps the NPC alive, so the flight can be watched and the damage still
  // measured.
  n->hp = n->max_hp = 1000.0f;
  w.tick();
  w.rebuild();
  w.g._explode(40, 55, 6);
  EXPECT_FLOAT_EQ(n->vx, 0.0f);
  EXPECT_LT(n->vy, -6.0f);
  // Rows grow downward, so the highest point is the smallest pos_y. Starting from 55, the NPC has
  // to reach row 47 or above within six ticks.
  int highest = n->pos_y;
  for (int i = 0; i < 6; ++i) {
    w.tick();
    EXPECT_EQ(n->pos_x, 40);
    highest = std::min(highest, n->pos_y);
  }
  EXPECT_LE(highest, 55 - 8);
  EXPECT_LT(n->hp, 1000.0f);
}

// Two things must hold for an electric burn: a conducting material and enough charge. Metal hurts
// at 60 but not at 50, while sand does nothing even at 400.
TEST(NpcTick, ChargeHurtsOnlyInElectricMaterials) {
  struct Case {
    int id;
    std::int32_t charge;
    float loss;
  };
  // Fresh cement's charge is its curing time and a volcano's its heat.
  const Case cases[] = {{mat::METAL, 60, 2.5f},         {mat::WATER, 90, 2.5f},   {mat::METAL, 50, 0.0f},
                        {mat::CEMENT_FRESH, 200, 0.0f}, {mat::VOLCANO, 80, 0.0f}, {mat::SAND, 400, 0.0f}};
  for (const Case& c : cases) {
    NpcWorld w;
    NpcRef n = w.add("warrior", 20, 20);
    w.g._set_cell(20, 20, c.id);
    w.g.charge_array[cell_index(w.g, 20, 20)] = c.charge;
    // The check is called directly, without a tick, so the loss is that of one application. Its
    // return value must agree with whether health was lost.
    const bool hurt = w.g.people._check_npc_environment_damage(*n);
    EXPECT_FLOAT_EQ(100.0f - n->hp, c.loss) << c.id << " " << c.charge;
    EXPECT_EQ(hurt, c.loss > 0.0f);
    if (c.loss > 0.0f) {
      EXPECT_EQ(n->hit_type, "electric");
    }
  }
}

TEST(NpcTick, AcidFireAndSuffocation) {
  {
    NpcWorld w;
    NpcRef n = w.add("warrior", 20, 20);
    // The body covers two columns and five rows, here 20 to 21 and 20 to 24, so both cells lie
    // inside it. Both burns count in the same call: 100 - 3.5 - 1.2 = 95.3.
    w.g._set_cell(21, 22, mat::ACID);
    w.g._set_cell(20, 24, mat::FIRE);
    EXPECT_TRUE(w.g.people._check_npc_environment_damage(*n));
    EXPECT_FLOAT_EQ(n->hp, 100.0f - 3.5f - 1.2f);
    EXPECT_EQ(n->hit_type, "acid");  // fire does not overwrite an acid burn
    EXPECT_EQ(n->hit_flash, 5);
    w.g.people._set_controlled_npc(n);
    w.g.people._check_npc_environment_damage(*n);
    // The controlled NPC takes half. The first call cost 4.7 and the second costs 2.35, which
    // leaves 92.95.
    EXPECT_FLOAT_EQ(n->hp, 100.0f - 2.0f * (3.5f + 1.2f) + 0.5f * (3.5f + 1.2f));
  }
  {
    NpcWorld w;
    w.fill(10, 10, 40, 40, mat::SAND);
    NpcRef n = w.add("warrior", 20, 20);
    // Hollows out just the body's own cells after the sand was filled in, so the NPC stands in
    // empty space but is walled in on every side.
    w.fill(20, 20, 21, 24, mat::EMPTY);
    EXPECT_TRUE(w.g.people._check_npc_environment_damage(*n));
    EXPECT_FLOAT_EQ(n->hp, 97.0f);
    EXPECT_EQ(n->hit_flash, 4);
    // Suffocation costs health and sets a flash, yet it leaves the hit type alone.
    EXPECT_EQ(n->hit_type, "none");
    w.g._set_cell(22, 25, mat::STEAM);  // one breath of steam in the ring is air
    n->hit_flash = 0;
    EXPECT_FALSE(w.g.people._check_npc_environment_damage(*n));
  }
}

TEST(NpcTick, BubbleCandidatesAndTheirClock) {
  NpcWorld w;
  NpcRef n = w.add("warrior", 20, 20);
  // Zeroing the timer before each call forces a fresh choice. Otherwise the bubble from the call
  // before would still be held and the clock would not matter.
  const auto bubble = [&](std::int64_t ms, bool winning = false, bool losing = false) {
    w.now_ms = ms;
    n->emoji_timer = 0.0f;
    w.g.people._npc_choose_bubble(*n, winning, losing);
    return n->current_emoji;
  };
  EXPECT_EQ(bubble(500), "👀");  // alone it only looks around now and then
  EXPECT_EQ(bubble(1500), "");
  EXPECT_EQ(bubble(3200), "👀");
  EXPECT_EQ(bubble(0, true), "👀");
  EXPECT_EQ(bubble(1000, true), "😎");
  EXPECT_EQ(bubble(0, false, true), "😱");
  n->is_fleeing = true;
  n->dance_timer = 1.0f;
  // Fleeing and dancing at once put several bubbles in turn, one for each second of the clock:
  // tears at 0, music at 1000 and the look around at 2000 ms.
  EXPECT_EQ(bubble(0), "😭");
  EXPECT_EQ(bubble(1000), "🎵");
  EXPECT_EQ(bubble(2000), "👀");
  n->is_fleeing = false;
  n->dance_timer = 0.0f;
  n->is_lying = true;
  EXPECT_EQ(bubble(0), "😴");
  // is_lying is still set, so this shows that an injury outranks sleep, and the next step that
  // death outranks the injury.
  n->hp = 20.0f;
  EXPECT_EQ(bubble(0), "🤕");
  n->hp = 0.0f;
  EXPECT_EQ(bubble(0), "💀");
  // A held bubble keeps its text while its timer runs.
  n->hp = 50.0f;
  n->current_emoji = "👋";
  n->emoji_timer = 0.1f;
  w.g.people._npc_choose_bubble(*n, false, false);
  EXPECT_EQ(n->current_emoji, "👋");
  EXPECT_NEAR(n->emoji_timer, 0.05f, 1e-6);
  // Zombies never look around.
  NpcRef z = w.add("zombie", 40, 20);
  w.g.people._npc_choose_bubble(*z, false, false);
  EXPECT_EQ(z->current_emoji, "");
}

TEST(NpcTick, DominanceShowsOnBothSides) {
  NpcWorld w(160, 64);
  w.floor(40);
  for (int i = 0; i < 4; ++i) w.add("warrior", 4 + 6 * i, 35, TEAM_RED);  // too few for a leader
  NpcRef blue = w.add("warrior", 140, 35, TEAM_BLUE);                     // id 4: not thinking on the first tick
  // At 1000 ms the winning side's turn falls on the confident bubble. At 0 it would only look
  // around, as the bubble test shows.
  w.now_ms = 1000;
  w.tick();
  EXPECT_EQ(blue->current_emoji, "😱");
  EXPECT_EQ(w.g.people._npcs()[0]->current_emoji, "😎");
}

TEST(NpcTick, SleepersWakeWhenThePeaceBreaksAndInjuredRestEnds) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("warrior", 20, 35, TEAM_RED, 1);
  n->is_lying = true;
  // The long timer cannot run out here, so when the NPC gets up it is the lost peace that woke it.
  n->lying_timer = 9999.0f;
  PeopleRig::state(w.g.people)._world_peace_timer = 50.0;
  w.tick();
  EXPECT_TRUE(n->is_lying);
  EXPECT_EQ(n->dir, 0);
  PeopleRig::state(w.g.people)._world_peace_timer = 0.0;
  w.tick();
  EXPECT_FALSE(n->is_lying);
  n->is_lying = true;
  // 0.08 lasts two ticks: 0.03 is left after the first and nothing after the second. Peace is
  // restored first, so this time only the timer can end the rest.
  n->lying_timer = 0.08f;
  PeopleRig::state(w.g.people)._world_peace_timer = 10.0;
  w.tick(2);
  EXPECT_FALSE(n->is_lying);
  EXPECT_FLOAT_EQ(n->social_cooldown, 5.0f);
}

TEST(NpcTick, ChatPartnersFaceEachOtherUntilTheChatEnds) {
  NpcWorld w;
  w.floor(40);
  NpcRef a = w.add("warrior", 20, 35, TEAM_RED, 1), b = w.add("warrior", 25, 35, TEAM_RED, -1);
  // A chat is kept on both records, each with its own timer and reference, so it has to be set up
  // from both sides.
  for (auto [me, other] : {std::pair{a, b}, std::pair{b, a}}) {
    me->social_timer = 0.2f;
    me->social_target = other;
  }
  w.tick();
  // While chatting the NPC stands still with dir 0, and only last_dir tells which way it faces.
  EXPECT_EQ(a->dir, 0);
  EXPECT_EQ(a->last_dir, 1);
  EXPECT_EQ(b->last_dir, -1);
  w.tick(4);
  EXPECT_FLOAT_EQ(a->social_timer, 0.0f);
  EXPECT_TRUE(a->social_target.expired());
  // The new cooldown is drawn between 25 and 45. It may already have run for a few ticks when it
  // is read, hence the 0.2 of slack below.
  EXPECT_GE(a->social_cooldown, 25.0f - 0.2f);
  EXPECT_LE(a->social_cooldown, 45.0f);
  // A dead partner ends the chat at once.
  a->social_timer = 2.0f;
  a->social_cooldown = 0.0f;
  a->social_target = b;
  b->hp = 0.0f;
  // The flash keeps the dead partner in the list through the next tick, so the chat ends because
  // the partner died and not because it was gone. The pause that follows is shorter, 15 to 30.
  b->hit_flash = 20;
  w.tick();
  EXPECT_FLOAT_EQ(a->social_timer, 0.0f);
  EXPECT_GE(a->social_cooldown, 15.0f);
  EXPECT_LE(a->social_cooldown, 30.0f);
}

TEST(NpcTick, BrokenMoraleSendsACowardRunningInTears) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("warrior", 20, 35, TEAM_RED, 1);
  n->hp = 25.0f;
  n->cowardice = 1.0f;
  w.tick();
  EXPECT_TRUE(n->morale_broken);
  EXPECT_TRUE(n->is_fleeing);
  EXPECT_EQ(n->current_emoji, "😭");
  EXPECT_EQ(n->pos_x, 21);
  // The tears are real water, left in the cell the NPC has just stepped out of.
  EXPECT_EQ(w.id_at(20, 35), mat::WATER);
}

TEST(NpcTick, ATornadoNearbyMakesNpcsRunAway) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("warrior", 20, 35, TEAM_RED, 1);
  // The zombie is nearer to the tornado, 10 cells against 40, and just as cowardly, so neither
  // distance nor courage explains why it stays calm.
  NpcRef z = w.add("zombie", 70, 35);
  n->cowardice = 1.0f;
  z->cowardice = 1.0f;
  DisastersRig::tornado(w.g.disasters).tornado_intensity = 1;
  DisastersRig::tornado(w.g.disasters).tornado_x = 60.0f;
  PeopleRig::state(w.g.people)._world_peace_timer = 30.0;
  w.tick();
  EXPECT_TRUE(n->is_fleeing);
  EXPECT_TRUE(is_panic_emoji(n->current_emoji));
  EXPECT_EQ(n->dir, -1);
  EXPECT_FALSE(z->is_fleeing);  // zombies do not panic
  DisastersRig::tornado(w.g.disasters).tornado_intensity = 0;
  // Clears the bubble left from the panic, so the next tick starts without one.
  n->emoji_timer = 0.0f;
  n->current_emoji.clear();
  w.tick();
  EXPECT_FALSE(n->is_fleeing);
}

TEST(NpcTick, DancersSwayToTheClockAndCelebrationsLaunchFireworks) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("warrior", 20, 35, TEAM_RED, 1);
  n->dance_timer = 3.5f;
  n->celebration_mode = 3;
  w.now_ms = 180;  // m / 180 is odd: to the left
  w.tick();
  EXPECT_EQ(n->dir, -1);
  EXPECT_EQ(living_sparks(w.g), 0);  // the music dance has no fireworks
  // 400 / 180 is 2 in whole numbers, an even count, so the dancer turns to the right.
  w.now_ms = 400;
  w.tick();
  EXPECT_EQ(n->dir, 1);
  n->celebration_mode = 0;
  n->celebration_fw_timer = 0.0f;
  // A launch may show up as burning sparks or as a rocket still under way, so either ends the
  // loop. The timer is zeroed for each of the five tries to make a launch due at once.
  for (int i = 0; i < 5 && living_sparks(w.g) == 0 && RenderRig::state(w.g.render).active_fireworks.empty(); ++i) {
    n->celebration_fw_timer = 0.0f;
    w.tick();
  }
  EXPECT_TRUE(living_sparks(w.g) > 0 || !RenderRig::state(w.g.render).active_fireworks.empty());
  EXPECT_GE(n->celebration_fw_timer, 0.8f - 0.05f);
}

TEST(NpcTick, MusicSetsEveryKindDancingThroughTheBubbleRule) {
  NpcWorld w;
  w.floor(40);
  NpcRef z = w.add("zombie", 20, 35);
  z->current_emoji = "🎶";
  z->emoji_timer = 0.4f;
  int danced = 0;
  for (int i = 0; i < 40; ++i) {
    z->dance_timer = 0.0f;
    w.g.people._trigger_npc_dance();
    danced += z->dance_timer > 0.0f;
  }
  EXPECT_GT(danced, 25);
  EXPECT_EQ(z->celebration_mode, 3);
}

TEST(NpcTick, EveryNpcThinksOnceInSixTicksAndEachThinkAddsToThePeace) {
  NpcWorld w(160, 64);
  w.floor(40);
  for (int i = 0; i < 12; ++i) w.add("zombie", 4 + 12 * i, 35);  // no chats, no sleep: just the clock
  PeopleRig::state(w.g.people)._world_peace_timer = 10.0;
  // Twelve NPCs with one turn in six ticks make two thinkers a tick, and each tick adds 0.6 in
  // all. After six ticks the timer has gone from 10.0 to 13.6.
  w.tick();
  EXPECT_NEAR(w.g.people.world_peace_timer(), 10.6, 1e-9);
  w.tick(5);
  EXPECT_NEAR(w.g.people.world_peace_timer(), 10.0 + 6 * 0.6, 1e-9);
}

TEST(NpcTick, DancesSpreadToTeamMatesWhoMayCelebrateOnly) {
  // Living and walking dead apart: with a zombie in sight the living would be busy fighting.
  int danced[2] = {0, 0};
  for (const char* kind : {"warrior", "zombie"}) {
    NpcWorld w;
    w.floor(40);
    NpcRef dancer = w.add(kind, 20, 35), mate = w.add(kind, 26, 35);
    for (int i = 0; i < 120; ++i) {
      // The dancer is renewed before every tick, so there is a dance to catch throughout, and a
      // zombie mate that never joins in cannot be put down to the music having stopped.
      dancer->dance_timer = 3.0f;
      dancer->celebration_mode = 3;
      w.tick();
      danced[kind[0] == 'z'] += mate->dance_timer > 0.0f;
    }
    if (kind[0] == 'w') {
      EXPECT_TRUE(mate->recently_celebrated);
    }
  }
  EXPECT_GT(danced[0], 0);
  EXPECT_EQ(danced[1], 0);
}

TEST(NpcTick, ATsunamiWaveNearbyMakesNpcsRunFromIt) {
  NpcWorld w;
  w.floor(40);
  // The NPC starts out facing the wave. Fleeing the wave at 10 means going right, fleeing the
  // tornado at 90 would mean going left, so the direction shows which of the two won.
  NpcRef n = w.add("warrior", 50, 35, TEAM_RED, -1);
  n->cowardice = 1.0f;
  DisastersRig::tornado(w.g.disasters).tornado_intensity = 1;
  DisastersRig::tornado(w.g.disasters).tornado_x = 90.0f;  // the wave takes precedence over the tornado
  DisastersRig::levels(w.g.disasters).tsunami_intensity = 1;
  DisastersRig::levels(w.g.disasters).tsunami_wave_x = 10.0f;
  w.tick();
  EXPECT_TRUE(n->is_fleeing);
  EXPECT_EQ(n->dir, 1);
  EXPECT_EQ(w.g.people.world_peace_timer(), 0.0);
}
