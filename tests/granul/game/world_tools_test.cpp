// The pointer's tools need only the part they write: the material brush and the note tool a bare
// world, the paint brush that world and the paint layers, the NPC placer the people and a cue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/jobs/worker_pool.h"
#include "granul/game/material_brush.h"
#include "granul/game/npc_placer.h"
#include "granul/music/note_tool.h"
#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/paint/paint_brush.h"
#include "granul/paint/paint_state.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
// A bare 64 x 64 world with the built-in materials: what the tools are handed outside a game.
struct BareWorld {
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World w{clock, pool};
  BareWorld() {
    w._allocate_grid(64, 64);
    w._precalculate_optimization_tables();
    w._init_random_tables();
    w._register_builtin_materials();
  }
};
}  // namespace

TEST(WorldTools, EachToolWritesTheBareWorldItIsHanded) {
  BareWorld bare;
  World& w = bare.w;
  Paint paint{w};
  auto count = [&](int id) {
    int c = 0;
    for (auto word : w.cells) c += cell_id(word) == id;
    return c;
  };

  MaterialBrush(mat::SAND, 2).apply(w, 20, 30);
  EXPECT_EQ(count(mat::SAND), 13);  // dx^2 + dy^2 <= 4
  MaterialBrush(0, 2).apply(w, 20, 30);
  EXPECT_EQ(count(mat::SAND), 0);

  NoteTool(w, mat::STONE).apply(6, 10);  // snapped to the block whose corner is (5, 9)
  EXPECT_EQ(count(mat::STONE), 4);
  for (int y = 9; y <= 10; ++y)
    for (int x = 5; x <= 6; ++x) EXPECT_EQ(w._get_cell(x, y), mat::STONE) << x << "," << y;

  const Color red{1.0f, 0.0f, 0.0f, 1.0f};
  PaintBrush(PaintLayer::Elements, 5, red).apply(w, paint, 6, 10);
  EXPECT_EQ(w.cell_paint_colors[10 * 64 + 6], static_cast<std::int32_t>(0xFF0000FFu));
  EXPECT_EQ(w.cell_paint_colors[10 * 64 + 7], 0);  // no element there to take it
  EXPECT_TRUE(w.element_paint_dirty);
  PaintBrush(PaintLayer::Background, 5, red).apply(w, paint, 40, 40);
  ASSERT_EQ(paint.background_img().width, 64);
  int painted = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) painted += paint.background_img().at(x, y)[3] != 0;
  EXPECT_EQ(painted, 21);  // radius 2.5
  EXPECT_TRUE(paint.background_dirty());
}

// Handed a bare world, its people and a cue, with no game around them: the brush pours into that
// world, the placer adds one NPC of its kind per press and asks for its cue.
TEST(WorldTools, ThePlacerAndTheBrushWriteOnlyWhatTheContextHandsThem) {
  BareWorld bare;
  World& w = bare.w;
  People people{w};
  people._init_npc_spatial_hash();
  std::vector<std::string> cues;
  const WorldToolContext at{w, &people, [&](std::string_view cue) { cues.emplace_back(cue); }};

  NpcPlacer placer(NPC_MENU_ARCHER);
  placer.press(at, 30, 40);
  placer.drag(at, 34, 40);  // once per press
  ASSERT_EQ(people._npcs().size(), 1u);
  EXPECT_EQ(npc_kind(*people._npcs()[0]), NpcKind::Archer);
  EXPECT_EQ(people._npcs()[0]->pos_x, 29);  // centred on the pressed column
  EXPECT_EQ(cues, std::vector<std::string>{"npc_place"});

  MaterialBrush brush(mat::SAND, 0);
  brush.press(at, 5, 5);
  brush.drag(at, 6, 5);
  EXPECT_EQ(w._get_cell(5, 5), mat::SAND);
  EXPECT_EQ(w._get_cell(6, 5), mat::SAND);
  EXPECT_EQ(cues.size(), 1u);  // the brush pours silently here: its sound is the game's loop
}
