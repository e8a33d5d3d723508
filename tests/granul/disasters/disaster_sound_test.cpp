// The ambience loops of the disasters, on a loopback sound engine, and the reset that stops
// every disaster at once.
#include "disaster_fixture.h"
#include "engine/audio/loopback_listen.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/hud/hud.h"
#include "granul/render/render_rig.h"
#include "granul/sim/material_ids.h"

namespace {

// Runs the disasters with sound players on a loopback engine and checks which loop each player is
// on. SetUp writes a tone for each sound name, hands the engine to the HUD and only then creates
// the players. Tests set levels, call frame() to step the disasters alone, and read the result
// through loop_of. The HUD gets a bare pointer while the fixture owns the engine, which is why the
// world has to be destroyed first.
struct DisasterSound : ::testing::Test {
  listen::TempDir tmp;
  std::unique_ptr<engine::AudioEngine> audio;
  std::unique_ptr<HeadlessWorld> w;
  GranulGrid* g = nullptr;

  void SetUp() override {
    audio = listen::loopback(tmp.dir());
    ASSERT_EQ(audio->backend(), engine::AudioBackend::LOOPBACK);
    double freq = 300;
    // Each name gets its own pitch, from 350 for rain_light up in steps of 50 to 900 for explode.
    for (const char* name : {"rain_light", "rain_med", "rain_storm", "quake_loop", "tornado_loop", "bomber_engine",
                             "quake", "tornado", "tsunami", "bomb_drop", "lightning", "explode"})
      listen::write_tone(tmp.dir() + name + ".wav", freq += 50, 0.5);
    w = make_world(135, 100, -1, 1, 2);
    g = &w->grid();
    g->hud.audio() = audio.get();
    g->hud._create_sound_players();
  }
  void TearDown() override { w.reset(); }  // players go before their engine

  // An empty string stands for silence of any kind: no player, a stopped player or one without a
  // sound.
  static std::string loop_of(const engine::SoundPlayer* p) {
    return p && p->playing() && p->sound() ? p->sound()->name : std::string();
  }
  // Steps only the disasters and not the world, so no material falls or flows between two calls.
  void frame() {
    g->disasters._process_weather();
    g->disasters._process_earthquake(1.0 / 60);
    g->disasters._process_tornado(1.0 / 60);
    g->disasters._process_tsunami(1.0 / 60);
    g->disasters._process_bombardero(1.0 / 60);
  }
};

// The rain loop follows the larger of the two rain levels and stops when both are off.
TEST_F(DisasterSound, RainLoopFollowsTheHigherRainLevel) {
  struct Case {
    int rain, acid;
    const char* loop;
  };
  // Both levels are set for every case, so nothing carries over but the loop already playing. {1,
  // 3} must switch from rain_med to rain_storm on the acid level alone, and {0, 2} shows acid rain
  // sounding without any weather.
  const Case cases[] = {{1, 0, "rain_light"}, {2, 1, "rain_med"}, {1, 3, "rain_storm"}, {0, 2, "rain_med"}, {0, 0, ""}};
  for (const Case& c : cases) {
    g->disasters._set_weather(c.rain);
    g->disasters._set_acid_rain(c.acid);
    frame();
    EXPECT_EQ(loop_of(g->hud.weather_player()), c.loop) << c.rain << "/" << c.acid;
  }
}

// Quake, tornado and bomber loops sound while they run and stop when they end by themselves.
TEST_F(DisasterSound, TimedDisastersLoopWhileTheyRun) {
  g->hud._apply_disaster_level("quake", 1);
  g->hud._apply_disaster_level("tornado", 2);
  g->hud._apply_disaster_level("bomber", 1);
  frame();
  EXPECT_EQ(loop_of(g->hud.quake_player()), "quake_loop");
  EXPECT_EQ(loop_of(g->hud.tornado_player()), "tornado_loop");
  EXPECT_EQ(loop_of(g->hud.bombardero_player()), "bomber_engine");
  EXPECT_FLOAT_EQ(g->hud.bombardero_player()->volume_db(), -6.0f);
  // 16 s outlast all three: a quake takes at most 7 s, the tornado 15 s, and the plane crosses 135
  // + 80 cells at 33.75 cells/s in about 6.4 s.
  for (int f = 0; f < 16 * 60; ++f) frame();
  EXPECT_EQ(loop_of(g->hud.quake_player()), "");
  EXPECT_EQ(loop_of(g->hud.tornado_player()), "");
  EXPECT_EQ(loop_of(g->hud.bombardero_player()), "");
}

// The reset stops every disaster, weather and loop at once; the next steps re-centre the
// picture and hide the funnel.
TEST_F(DisasterSound, ResetStopsEveryDisaster) {
  fill_rect(*g, 0, 80, 134, 99, mat::WATER);
  g->disasters._set_weather(3);
  g->disasters._set_acid_rain(2);
  g->hud._apply_disaster_level("quake", 3);
  g->hud._apply_disaster_level("tornado", 3);
  g->hud._apply_disaster_level("tsunami", 2);
  g->hud._apply_disaster_level("bomber", 3);
  // The rows of these five take no press, so their levels are written straight into the state to
  // give the reset something to clear.
  DisasterState& coming_soon = DisastersRig::levels(g->disasters);
  coming_soon.lava_rain_intensity = coming_soon.met_storm_intensity = coming_soon.black_hole_intensity = 1;
  coming_soon.sinkhole_intensity = coming_soon.sand_storm_intensity = 2;
  // Half a second, well short of the 5 s that the shortest quake lasts, so the timed disasters are
  // still running when the reset comes.
  for (int f = 0; f < 30; ++f) frame();
  // Without a visible funnel and a sounding loop at this point, the checks after the reset would
  // pass without proving anything.
  ASSERT_TRUE(g->disasters.tornado_visual_visible());
  ASSERT_NE(loop_of(g->hud.weather_player()), "");

  g->_reset_all_disasters();
  for (int level :
       {g->disasters.current_weather(), g->disasters.acid_rain_intensity(), g->disasters.earthquake_intensity(),
        g->disasters.tornado_intensity(), g->disasters.tsunami_intensity(), g->disasters.bombardero_intensity(),
        g->disasters.lava_rain_intensity(), g->disasters.met_storm_intensity(), g->disasters.black_hole_intensity(),
        g->disasters.sinkhole_intensity(), g->disasters.sand_storm_intensity()})
    EXPECT_EQ(level, 0);
  EXPECT_EQ(g->disasters.earthquake_timer(), 0.0);
  EXPECT_EQ(g->disasters.tornado_timer(), 0.0);
  EXPECT_EQ(g->disasters.tsunami_timer(), 0.0);
  EXPECT_TRUE(g->disasters.bombardero_pending_checks().empty());
  for (auto* p : {g->hud.weather_player(), g->hud.quake_player(), g->hud.tornado_player(), g->hud.tsunami_player(), g->hud.bombardero_player()})
    EXPECT_EQ(loop_of(p), "");

  // Copied after the reset, so that a single step of a disaster still running would show up as a
  // difference in the cells.
  const auto cells = g->cells;
  frame();
  EXPECT_EQ(g->render.display_rect().x, 0.0f);
  EXPECT_EQ(g->render.display_rect().y, 0.0f);
  EXPECT_FALSE(g->disasters.tornado_visual_visible());
  EXPECT_EQ(g->cells, cells) << "nothing runs after the reset";
}

}  // namespace
