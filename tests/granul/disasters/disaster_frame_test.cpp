// The disasters inside whole frames of a fully started world: the frame loop steps them,
// pausing holds them, and the funnel picture hangs under the world node.
#include "disaster_fixture.h"
#include "engine/core/node.h"
#include "engine/io/temp_data_dir.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/hud/hud.h"
#include "granul/render/render_rig.h"

namespace {

std::unique_ptr<HeadlessWorld> started_world() {
  WorldOptions o;
  o.full_startup = true;
  return std::make_unique<HeadlessWorld>(o);
}

TEST(DisasterFrames, TheFrameLoopRunsEveryDisasterAndPauseHoldsThem) {
  TempDataDir data;
  auto w = started_world();
  GranulGrid& g = w->grid();
  ASSERT_TRUE(g.is_grid_ready);
  ASSERT_NE(g.world_node, nullptr);
  EXPECT_NE(g.world_node->find("TornadoVisual"), nullptr);
  for (const char* row : {"weather", "acid_rain", "quake", "tornado", "tsunami", "bomber"})
    g.hud._apply_disaster_level(row, 2);
  w->step(30);
  EXPECT_LT(g.disasters.earthquake_timer(), 7.0 - 0.4);
  EXPECT_LT(g.disasters.tornado_timer(), 15.0 - 0.4);
  EXPECT_GT(g.disasters.tsunami_wave_x(), 50.0f);
  EXPECT_TRUE(g.disasters.tornado_visual_visible());

  g._set_paused(true);
  const double quake = g.disasters.earthquake_timer(), tornado = g.disasters.tornado_timer();
  const float plane = g.disasters.bombardero_x();
  w->step(30);
  EXPECT_EQ(g.disasters.earthquake_timer(), quake);
  EXPECT_EQ(g.disasters.tornado_timer(), tornado);
  EXPECT_EQ(g.disasters.bombardero_x(), plane);
  g._set_paused(false);

  // Close to their ends: a few frames more finish them.
  DisastersRig::levels(g.disasters).earthquake_timer = DisastersRig::tornado(g.disasters).tornado_timer =
      DisastersRig::levels(g.disasters).tsunami_timer = 0.05;
  DisastersRig::bomber(g.disasters).bombardero_x = g.disasters.bombardero_dir() > 0 ? g.grid_width + 39.0f : -39.0f;
  w->step(10);
  EXPECT_EQ(g.disasters.earthquake_intensity(), 0);
  EXPECT_EQ(g.disasters.tornado_intensity(), 0);
  EXPECT_EQ(g.disasters.tsunami_intensity(), 0);
  EXPECT_EQ(g.disasters.bombardero_intensity(), 0);
  EXPECT_EQ(g.disasters.current_weather(), 2);  // the rain has no timer
  EXPECT_FALSE(g.disasters.tornado_visual_visible());
  EXPECT_EQ(g.render.display_rect().x, 0.0f);
}

}  // namespace

namespace {

// Odd world sizes (narrower than a drop point's margin, shorter than the ground scan or the
// tsunami's top rows) still run every disaster at its top level without leaving the grid.
TEST(DisasterFrames, EveryDisasterRunsOnOddWorldSizes) {
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{1, 1}, Size{3, 200}, Size{200, 3}, Size{20, 12}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    auto w = make_world(s.w, s.h);
    GranulGrid& g = w->grid();
    for (int y = s.h / 2; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) g._set_cell(x, y, (x + y) % 3 ? 1 : 2);
    for (const char* row : {"weather", "acid_rain", "quake", "tornado", "tsunami", "bomber"})
      g.hud._apply_disaster_level(row, 3);
    for (int f = 0; f < 120; ++f) {
      w->step();
      g.disasters._process_weather();
      g.disasters._process_earthquake(1.0 / 60);
      g.disasters._process_tornado(1.0 / 60);
      g.disasters._process_tsunami(1.0 / 60);
      g.disasters._process_bombardero(1.0 / 60);
      g.people._process_projectiles(1.0 / 60);
    }
    EXPECT_EQ(g.cells.size(), static_cast<std::size_t>(s.w) * s.h);
    EXPECT_LE(std::abs(g.render.display_rect().x), 15.0f);
  }
}

}  // namespace
