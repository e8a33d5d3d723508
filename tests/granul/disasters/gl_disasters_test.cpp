// The disasters through the real GL backend (offscreen): the tornado's own shader builds and
// draws its funnel. The pictures of the disasters in docs/ are made by tools/pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "gl_world.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/sim/material_ids.h"

using gl_world::GlWorld;

namespace {}  // namespace

TEST(GlDisasters, TornadoFunnelIsDrawnThroughItsShader) {
  GlWorld w;
  ASSERT_TRUE(w.start(540, 960)) << "no OpenGL 3.3 context under SDL_VIDEODRIVER=offscreen";
  GranulGrid& g = *w.g;
  ASSERT_NE(g.disasters.tornado_material().shader(), nullptr) << "the tornado shader did not build";
  g.is_paused = true;
  const engine::Image before = w.shot();
  g.disasters._start_tornado(2);
  DisastersRig::tornado(g.disasters).tornado_x = DisastersRig::tornado(g.disasters).tornado_target_x = 67;
  DisastersRig::tornado(g.disasters).tornado_ground_y = static_cast<float>(g.dynamic_grid_height - 2);
  DisastersRig::tornado(g.disasters).tornado_element = TORNADO_FIRE;
  DisastersRig::tornado(g.disasters).tornado_element_timer = 100.0;
  g.disasters._process_tornado(1.0 / 60);
  ASSERT_TRUE(g.disasters.tornado_visual_visible());
  const engine::Image after = w.shot();
  ASSERT_EQ(after.width, before.width);
  // Rows 20-60 of the sky, where no cell lies: the funnel's colours are there only with the shader.
  const float k = static_cast<float>(after.width) / (g.grid_width * g.grid_scale);
  int changed = 0, reddish = 0, total = 0;
  for (int py = static_cast<int>(20 * 8 * k); py < static_cast<int>(60 * 8 * k); ++py)
    for (int px = static_cast<int>(60 * 8 * k); px < static_cast<int>(74 * 8 * k); ++px) {
      const std::uint8_t* a = before.at(px, py);
      const std::uint8_t* b = after.at(px, py);
      ++total;
      changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
      reddish += b[0] > b[2] + 20;
    }
  EXPECT_GT(changed, total / 2);
  EXPECT_GT(reddish, total / 3) << "a fire tornado is drawn in fire colours";
}
