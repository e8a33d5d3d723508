// The world's events: what a rule raises is heard at once, where it happens; what it posts waits
// for the frame's one point of delivery. The world names none of the parts that listen.
#include <string>
#include <vector>

#include "granul/disasters/disasters.h"
#include "granul/hud/hud.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/material_ids.h"
#include "world_fixture.h"

TEST(WorldEvents, RaisedAtOncePostedOnlyAtTheDrainInTheirOrder) {
  WorldEvents bus;
  std::vector<std::string> heard;
  bus.subscribe<SoundCueEvent>([&](const SoundCueEvent& e) {
    heard.push_back(e.action);
    if (e.action == "first") bus.post(SoundCueEvent{"later", 0, 0});  // waits for the next drain
  });
  bus.subscribe<QuakeEvent>([&](const QuakeEvent& e) { heard.push_back("quake " + std::to_string(e.level)); });
  bus.post(SoundCueEvent{"first", 0, 0});
  bus.post(SoundCueEvent{"second", 0, 0});
  bus.raise(QuakeEvent{2, 1.0});
  EXPECT_EQ(heard, (std::vector<std::string>{"quake 2"}));
  EXPECT_EQ(bus.pending(), 2u);
  bus.drain();
  EXPECT_EQ(heard, (std::vector<std::string>{"quake 2", "first", "second"}));
  EXPECT_EQ(bus.pending(), 1u);
  bus.drain();
  EXPECT_EQ(heard.back(), "later");
  EXPECT_EQ(bus.pending(), 0u);
}

TEST(WorldEvents, ABlastAndAnEraserTellTheirPlaceAndTheQuakeShakesTheGround) {
  auto w = make_world(64, 64, -1, 3, 1);
  GranulGrid& g = w->grid();
  std::vector<BlastEvent> blasts;
  std::vector<CellsErasedEvent> erased;
  g.world_events.subscribe<BlastEvent>([&](const BlastEvent& e) { blasts.push_back(e); });
  g.world_events.subscribe<CellsErasedEvent>([&](const CellsErasedEvent& e) { erased.push_back(e); });

  g._explode(30, 40, 5, "explosion", BLAST_QUAKE);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0].x, 30);
  EXPECT_EQ(blasts[0].y, 40);
  EXPECT_EQ(blasts[0].radius, 5);
  EXPECT_EQ(blasts[0].flags, BLAST_QUAKE);
  EXPECT_EQ(g.disasters.earthquake_intensity(), 3);  // the disasters heard the quake at once
  EXPECT_DOUBLE_EQ(g.disasters.earthquake_timer(), 2.0);

  g._draw_circle(10, 12, 4, mat::EMPTY);
  g._draw_circle(10, 12, 4, mat::SAND);  // pouring erases nothing
  ASSERT_EQ(erased.size(), 1u);
  EXPECT_EQ(erased[0].x, 10);
  EXPECT_EQ(erased[0].y, 12);
  EXPECT_EQ(erased[0].radius, 4);
}

TEST(WorldEvents, ABlastsSoundCueWaitsForTheEndOfTheFrame) {
  auto w = make_world(64, 64, -1, 3, 1);
  GranulGrid& g = w->grid();
  g._explode(30, 40, 3);
  EXPECT_EQ(g.world_events.pending(), 1u);
  EXPECT_EQ(g.hud.last_action_times().count("explosion"), 0u);
  g.is_paused = true;  // the frame's own blasts stay out of it
  w->step();
  EXPECT_EQ(g.world_events.pending(), 0u);
  EXPECT_EQ(g.hud.last_action_times().count("explosion"), 1u);
}
