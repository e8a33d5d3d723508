// The spark ring, rockets and bursts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "granul/render/render_rig.h"
#include "world_fixture.h"

namespace {
// Checks the sparks' whole course: a launch adds a rocket, updates raise it and may leave a trail
// spark, and at its target row it bursts into many sparks. Sparks live in fixed arrays written
// round and round at vs_ptr, and a slot counts as live while its life is above zero. Chance comes
// from lookup tables read at a moving cursor, so a test that sets the cursor, or the entries it
// will reach, can work out each spark exactly. State is set and read directly through RenderRig.
int live_sparks(const GranulGrid& g) {
  int n = 0;
  for (float l : RenderRig::state(g.render).vs_life) n += l > 0.0f;
  return n;
}
// The mask acts as a modulo because LUT_SIZE is a power of two, so the result is a table index
// even if the stored state has run past the end.
std::uint32_t cursor(const GranulGrid& g) { return g._lut_state.load() & (LUT_SIZE - 1); }
}  // namespace

TEST(Sparks, RingOverwritesTheOldestSlot) {
  auto world = make_world(16, 16);
  GranulGrid& w = world->grid();
  // All slots get a long life, so none is free when the pointer comes back to 0. Storing i as x
  // shows later which spark a slot holds.
  for (int i = 0; i < MAX_VISUAL_SPARKS; ++i) w.render._add_spark(static_cast<float>(i), 0, 0, 0, Color{}, 5.0f);
  EXPECT_EQ(RenderRig::state(w.render).vs_ptr, 0);
  EXPECT_EQ(RenderRig::state(w.render).vs_x[0], 0.0f);
  w.render._add_spark(-7.0f, 1.0f, 2.0f, 3.0f, Color{1, 0, 0, 1}, 0.9f);  // the 1501st, while slot 0 is alive
  EXPECT_EQ(RenderRig::state(w.render).vs_x[0], -7.0f);
  EXPECT_EQ(RenderRig::state(w.render).vs_life[0], 0.9f);
  EXPECT_EQ(RenderRig::state(w.render).vs_ptr, 1);
  // Slot 1 still has its first spark: one addition overwrites one slot.
  EXPECT_EQ(RenderRig::state(w.render).vs_x[1], 1.0f);
}

TEST(Sparks, MoveWithGravityAndFade) {
  auto world = make_world(16, 16);
  GranulGrid& w = world->grid();
  w.render._add_spark(1.0f, 2.0f, 10.0f, -5.0f, Color{}, 1.0f);
  // Position moves by the old speed before gravity changes it: x = 1 + 10 x 0.1 = 2 and y = 2 - 5
  // x 0.1 = 1.5. Then vy = -5 + 30 x 0.1 = -2, and life falls by 1.3 a second to 0.87.
  w.render._update_visual_sparks(0.1);
  EXPECT_NEAR(RenderRig::state(w.render).vs_x[0], 2.0f, 1e-5);
  EXPECT_NEAR(RenderRig::state(w.render).vs_y[0], 1.5f, 1e-5);
  EXPECT_NEAR(RenderRig::state(w.render).vs_vy[0], -2.0f, 1e-5);
  EXPECT_NEAR(RenderRig::state(w.render).vs_life[0], 0.87f, 1e-5);
  // Dead slots stay where they are.
  RenderRig::state(w.render).vs_life[0] = 0.0f;
  // The slot still has a sideways speed of 10, so a dead spark that kept moving would go from x =
  // 2 to 7 here.
  w.render._update_visual_sparks(0.5);
  EXPECT_NEAR(RenderRig::state(w.render).vs_x[0], 2.0f, 1e-5);
}

TEST(Sparks, LaunchClearsTheCellAndAimsBetweenRows15And40FromRow100) {
  std::set<std::uint32_t> colours;
  // Target row and colour depend on the table and the cursor, so both vary with the seed. 200
  // launches are enough for each of the five colours to turn up.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    auto world = make_world(32, 128, -1, seed);
    GranulGrid& w = world->grid();
    w._lut_state = static_cast<std::uint32_t>(seed * 97);
    // The cell is filled first, so that finding 0 after the launch shows it was cleared.
    w._set_cell(10, 100, 18);
    w.render._launch_firework(10, 100);
    EXPECT_EQ(w._get_cell(10, 100), 0);
    ASSERT_EQ(RenderRig::state(w.render).active_fireworks.size(), 1u);
    const FireworkRocket& r = RenderRig::state(w.render).active_fireworks[0];
    EXPECT_EQ(r.x, 10.0f);
    EXPECT_EQ(r.y, 100.0f);
    EXPECT_GE(r.target_y, 15.0f);
    EXPECT_LE(r.target_y, 40.0f);
    colours.insert(static_cast<std::uint32_t>(r.color.r * 255) << 16 |
                   static_cast<std::uint32_t>(r.color.g * 255) << 8 | static_cast<std::uint32_t>(r.color.b * 255));
  }
  // Comparing whole sets fails on a colour that never appears as well as on one that should not.
  EXPECT_EQ(colours, (std::set<std::uint32_t>{0x00FFFF, 0xFF00FF, 0x00FF00, 0xFFFF00, 0xFFFFFF}));
}

TEST(Sparks, RocketFromRow10BurstsOnItsFirstUpdate) {
  auto world = make_world(32, 64);
  GranulGrid& w = world->grid();
  w.render._launch_firework(5, 10);
  w.render._update_active_fireworks(1.0 / 60.0);
  EXPECT_TRUE(RenderRig::state(w.render).active_fireworks.empty());
  EXPECT_GE(live_sparks(w), 40);
  // A burst has int(100 x size) sparks with size from 0.4 to 0.9, hence 40 to 90, and the trail
  // can add one.
  EXPECT_LE(live_sparks(w), 91);  // the burst, and perhaps one trail spark
}

TEST(Sparks, RocketRisesAndBurstsAtItsTargetRow) {
  auto world = make_world(32, 200);
  GranulGrid& w = world->grid();
  // Put in directly as column, row, target row and colour, to avoid the random target of a launch.
  RenderRig::state(w.render).active_fireworks.push_back({8.0f, 150.0f, 100.0f, Color::hex(0x00FF00)});
  int frames = 0;
  // The limit of 100 ends the loop if the rocket never bursts, and the frame count below then
  // fails.
  while (!RenderRig::state(w.render).active_fireworks.empty() && frames < 100) {
    w.render._update_active_fireworks(0.05);
    ++frames;
    if (!RenderRig::state(w.render).active_fireworks.empty()) {
      EXPECT_NEAR(RenderRig::state(w.render).active_fireworks[0].y, 150.0f - 6.25f * frames, 1e-3);
    }
  }
  // The eighth step lands on row 100 itself, so the burst comes on reaching the target and needs
  // no ninth step.
  EXPECT_EQ(frames, 8);  // 150 - 8 x 6.25 = 100
}

TEST(Sparks, BurstOfBlackIsWhiteAndReadsConsecutiveTableEntries) {
  // From 4000 the offsets of 500 and 1000 wrap round the table; from 4095 the cursor itself wraps
  // to entry 0.
  for (std::uint32_t start : {0u, 100u, 4000u, 4095u}) {
    auto world = make_world(32, 64);
    GranulGrid& w = world->grid();
    w._lut_state = start;
    w.render._explode_firework(10, 20, Color::hex(0x000000));
    const std::uint32_t p = (start + 1) & (LUT_SIZE - 1);  // the cursor after drawing the size
    // The one size draw sets both the number of sparks and their speed. An entry of 0.25 gives
    // size 0.525 and, after truncation, 52 sparks.
    const double size = 0.4 + 0.5 * w.random_lut[p];
    const int count = static_cast<int>(100.0 * size);
    EXPECT_EQ(live_sparks(w), count);
    EXPECT_GE(count, 40);
    EXPECT_LE(count, 90);
    EXPECT_EQ(cursor(w), (p + count) & (LUT_SIZE - 1));
    for (int i = 0; i < count; ++i) {
      // Each spark moves the cursor by one entry yet gets three values from it: the angle at k,
      // the speed at k + 500 and the life at k + 1000.
      const auto k = static_cast<std::size_t>((p + i) & (LUT_SIZE - 1));
      EXPECT_EQ(RenderRig::state(w.render).vs_color[i], Color::hex(0xFFFFFF));
      const float speed = static_cast<float>((20.0 + 40.0 * w.random_lut[(k + 500) & (LUT_SIZE - 1)]) * size);
      EXPECT_NEAR(RenderRig::state(w.render).vs_vx[i], w.cos_lut[k] * speed, 1e-3);
      EXPECT_NEAR(RenderRig::state(w.render).vs_vy[i], w.sin_lut[k] * speed, 1e-3);
      EXPECT_NEAR(RenderRig::state(w.render).vs_life[i], 1.0f + 0.8f * w.random_lut[(k + 1000) & (LUT_SIZE - 1)], 1e-5);
      EXPECT_EQ(RenderRig::state(w.render).vs_x[i], 10.0f);
    }
  }
  // A new world starts with an empty ring, so slot 0 holds the first spark of this burst. A colour
  // other than black is kept.
  auto world = make_world(32, 64);
  GranulGrid& w = world->grid();
  w.render._explode_firework(10, 20, Color::hex(0xFF00FF));
  EXPECT_EQ(RenderRig::state(w.render).vs_color[0], Color::hex(0xFF00FF));
}

TEST(Sparks, TrailReadsTheNextThreeEntriesWrappingTheTable) {
  auto world = make_world(32, 300);
  GranulGrid& w = world->grid();
  // The target is far above, so no burst adds sparks to the single trail spark.
  RenderRig::state(w.render).active_fireworks.push_back({10.0f, 200.0f, 20.0f, Color::hex(0xFFFFFF)});
  w._lut_state = 4093;         // the next draw reads entry 4094
  w.random_lut[4094] = 0.1f;   // below 0.6: a trail spark
  w.random_lut[4095] = 0.25f;  // u1
  w.random_lut[0] = 0.5f;      // u2: index int(500000) mod 4 = 0, grey
  w.random_lut[1] = 0.75f;     // u3
  w.render._update_active_fireworks(0.01);
  ASSERT_EQ(live_sparks(w), 1);
  // The rocket rises before it leaves its trail: 125 rows a second for 0.01 s puts it at 198.75,
  // and the spark starts one row below, at 199.75.
  const float y = 200.0f - 1.25f;
  // u1 sets both the offset and the sideways speed, here x = 9.4 and vx = -5. u2 sets the fall
  // speed, 35, as well as the colour, and u3 the life, 0.5.
  EXPECT_NEAR(RenderRig::state(w.render).vs_x[0], 10.0f - 1.2f + 2.4f * 0.25f, 1e-4);
  EXPECT_NEAR(RenderRig::state(w.render).vs_y[0], y + 1.0f, 1e-4);
  EXPECT_NEAR(RenderRig::state(w.render).vs_vx[0], (0.25f - 0.5f) * 20.0f, 1e-4);
  EXPECT_NEAR(RenderRig::state(w.render).vs_vy[0], 20.0f + 30.0f * 0.5f, 1e-4);
  EXPECT_NEAR(RenderRig::state(w.render).vs_life[0], 0.2f + 0.4f * 0.75f, 1e-5);
  EXPECT_EQ(RenderRig::state(w.render).vs_color[0], Color::hex(0xBEBEBE));
  EXPECT_EQ(cursor(w), 2u);  // 4094 + 4, wrapped
}

// One rocket whose trail draw hits table entry u2: the colour of the single spark it leaves.
static Color trail_spark_colour(float u2) {
  auto world = make_world(32, 300);
  GranulGrid& w = world->grid();
  RenderRig::state(w.render).active_fireworks.push_back({10.0f, 200.0f, 20.0f, Color::hex(0xFFFFFF)});
  w._lut_state = 9;
  // With the cursor at 9 the chance draw reads entry 10, and 0 is below 0.6, so a spark is
  // certain. Entries 11 and 13 can keep their values, as they affect only place, sideways speed
  // and life.
  w.random_lut[10] = 0.0f;
  w.random_lut[12] = u2;
  w.render._update_active_fireworks(0.01);
  EXPECT_EQ(live_sparks(w), 1);
  return RenderRig::state(w.render).vs_color[0];
}

TEST(Sparks, TrailColourFollowsTheSecondEntry) {
  // int(u2 x 1e6) mod 4 picks grey, yellow, white, gold, in that order.
  const std::uint32_t table[] = {0xBEBEBE, 0xFFFF00, 0xFFFFFF, 0xFFD700};
  std::set<int> seen;
  for (int k = 0; k < 40; ++k) {
    // Half-way between whole millionths, so float rounding cannot move the index.
    const float u2 = static_cast<float>((25000.0 * (k / 4) + (k % 4) + 0.5) / 1e6);
    const int idx = static_cast<int>(static_cast<std::int64_t>(static_cast<double>(u2) * 1000000.0) % 4);
    EXPECT_EQ(idx, k % 4);
    seen.insert(idx);
    EXPECT_EQ(trail_spark_colour(u2), Color::hex(table[idx])) << u2;
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST(Sparks, TrailColourUsesTheExactProductEvenWhereFloatWouldRoundUp) {
  // Table entries just below a whole millionth: the product in float rounds up to it.
  const std::uint32_t table[] = {0xBEBEBE, 0xFFFF00, 0xFFFFFF, 0xFFD700};
  int checked = 0;
  // The odd step of 611 varies the remainder by 4. An entry just under 0.200001 must give 200000
  // and index 0, where rounding up would give 200001 and index 1.
  for (int k = 200001; k < 900000 && checked < 12; k += 611) {
    const float u2 = std::nextafter(static_cast<float>(k / 1e6), 0.0f);
    const auto exact = static_cast<std::int64_t>(static_cast<double>(u2) * 1000000.0);
    // Where both products truncate to the same number the entry cannot tell them apart, so it is
    // not counted.
    if (static_cast<std::int64_t>(u2 * 1000000.0f) == exact) continue;
    ++checked;
    EXPECT_EQ(trail_spark_colour(u2), Color::hex(table[exact % 4])) << u2;
  }
  // Guards against a loop that skipped nearly all its entries and so proved little.
  EXPECT_GE(checked, 6);
}

TEST(Sparks, BurstInsideAPassTaskDrawsThroughTheTasksOwnCursor) {
  // A fireworks blast bursts from a worker, which draws through a cursor of its own.
  for (std::uint32_t own_start : {7u, 2000u, 4090u}) {
    auto world = make_world(32, 64);
    GranulGrid& w = world->grid();
    w._lut_state = 300;
    std::uint32_t own = own_start;
    GranulGrid::_task_lut_cursor = &own;
    w.render._explode_firework(10, 20, Color::hex(0xFF00FF));
    // The pointer is static and own is local to this loop, so it must be cleared before own goes
    // out of scope.
    GranulGrid::_task_lut_cursor = nullptr;
    const std::uint32_t p = (own_start + 1) & (LUT_SIZE - 1);  // the task's cursor after the size
    const double size = 0.4 + 0.5 * w.random_lut[p];
    const int count = static_cast<int>(100.0 * size);
    ASSERT_EQ(live_sparks(w), count);
    EXPECT_EQ(own, (p + count) & (LUT_SIZE - 1));
    EXPECT_EQ(cursor(w), 300u);  // the shared cursor is the other tasks'; left alone
    for (int i = 0; i < count; i += 17) {
      const auto k = static_cast<std::size_t>((p + i) & (LUT_SIZE - 1));
      EXPECT_NEAR(RenderRig::state(w.render).vs_life[i], 1.0f + 0.8f * w.random_lut[(k + 1000) & (LUT_SIZE - 1)], 1e-5);
      const float speed = static_cast<float>((20.0 + 40.0 * w.random_lut[(k + 500) & (LUT_SIZE - 1)]) * size);
      EXPECT_NEAR(RenderRig::state(w.render).vs_vx[i], w.cos_lut[k] * speed, 1e-3);
    }
  }
}

TEST(Sparks, TrailAppearsAboutSixTimesInTen) {
  auto world = make_world(32, 4000, -1, 5);
  GranulGrid& w = world->grid();
  int trails = 0;
  constexpr int FRAMES = 3000;
  // No rocket can reach this target, so the same one serves all the frames.
  RenderRig::state(w.render).active_fireworks.push_back({10.0f, 3990.0f, -1e9f, Color::hex(0xFFFFFF)});
  for (int i = 0; i < FRAMES; ++i) {
    RenderRig::state(w.render).active_fireworks[0].y = 3990.0f;  // keep it flying
    // Watches the write pointer, not the live count: about 1800 sparks are expected, more than the
    // ring's 1500 slots, so a count would stop growing.
    const int before = RenderRig::state(w.render).vs_ptr;
    w.render._update_active_fireworks(0.001);
    trails += RenderRig::state(w.render).vs_ptr != before;
  }
  EXPECT_NEAR(trails / static_cast<double>(FRAMES), 0.6, 0.05);
}
