/*
 * Checks the basic operations on the cell grid: writing, reading, swapping and pushing cells, and
 * drawing or erasing discs. The cells are the centre of it, but each write must also keep tags,
 * charge, glow, paint, the metronome set and the wake-up values of chunks in step, and most tests
 * look at those side arrays. To see what a single call wakes, a test first puts the chunks to
 * sleep and afterwards counts those woken for the next step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "granul/npc/people.h"
#include "world_fixture.h"

namespace {
// Clears both the current and the next set, so whatever `awake_chunks` finds afterwards comes from
// the call under test.
void sleep_all_chunks(GranulGrid& g) {
  std::fill(g.chunks_active.begin(), g.chunks_active.end(), 0);
  std::fill(g.next_chunks_active.begin(), g.next_chunks_active.end(), 0);
}
int awake_chunks(const GranulGrid& g) {
  int n = 0;
  // The entries are countdowns, such as the 60 a brush writes, so anything above zero counts as
  // awake.
  for (auto c : g.next_chunks_active) n += c > 0;
  return n;
}
}  // namespace

TEST(Grid, RepaintingTheSameMaterialKeepsTheCellAndWakesNothing) {
  auto w = make_world(64, 64, -1, 3);
  GranulGrid& g = w->grid();
  // Find a placement that rolled a non-zero variant, so "kept" is observable.
  int x = 0;
  for (; x < 64; ++x) {
    g._set_cell(x, 5, 1);
    if (cell_variant(g.cells[cell_index(g, x, 5)]) != 0) break;
  }
  ASSERT_LT(x, 64);
  const std::size_t i = cell_index(g, x, 5);
  const auto before = g.cells[i];
  // Paint and charge get recognisable values, since a repaint that went through as a real write
  // would reset both to zero.
  g.cell_paint_colors[i] = 0x7f0000ff;
  g.charge_array[i] = 33;
  sleep_all_chunks(g);
  g._set_cell(x + 0.7, 5.2, 1 + 65536);  // same id after masking and truncation
  EXPECT_EQ(g.cells[i], before);
  EXPECT_EQ(g.charge_array[i], 33);
  EXPECT_EQ(g.cell_paint_colors[i], 0x7f0000ff);
  EXPECT_EQ(awake_chunks(g), 0);
}

TEST(Grid, WritingAnotherMaterialResetsChargePaintAndWakesNeighbourhood) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  g._set_cell(20, 20, 2);
  const std::size_t i = cell_index(g, 20, 20);
  g.charge_array[i] = 100;
  g.charge_visual_buffer[i] = 100;
  g.cell_paint_colors[i] = 0x11223344;
  // The first write may have raised these flags already; lowering them shows that the second write
  // raises them itself.
  g.element_paint_dirty = false;
  g.charge_dirty = false;
  sleep_all_chunks(g);
  g._set_cell(20, 20, 8);
  EXPECT_EQ(cell_id(g.cells[i]), 8);
  EXPECT_EQ(g.tags_array[i], g.material_tags_raw[8]);
  EXPECT_EQ(g.charge_array[i], 0);
  EXPECT_EQ(g.charge_visual_buffer[i], 0);
  EXPECT_EQ(g.cell_paint_colors[i], 0);
  EXPECT_TRUE(g.element_paint_dirty);
  EXPECT_TRUE(g.charge_dirty);
  EXPECT_EQ(awake_chunks(g), 9);  // chunk (1,1) and its eight neighbours
}

TEST(Grid, ClearingAnEmptyCellWakesNothingAndClearingAFullOneDoes) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  sleep_all_chunks(g);
  g._set_cell(3, 3, 0);
  EXPECT_EQ(awake_chunks(g), 0);
  g._set_cell(3, 3, 1);
  // Placing the grain woke its neighbourhood, so it is put to sleep again before the erase is
  // measured.
  sleep_all_chunks(g);
  g._set_cell(3, 3, 0);
  EXPECT_EQ(g.cells[cell_index(g, 3, 3)], 0);
  EXPECT_EQ(awake_chunks(g), 4);  // corner chunk: itself and three neighbours
}

TEST(Grid, CoordinatesAreTruncatedAndOutsideIsIgnored) {
  auto w = make_world(32, 40, 30);
  GranulGrid& g = w->grid();
  g._set_cell(3.9, 2.2, 1);
  EXPECT_EQ(g._get_cell(3, 2), 1);
  EXPECT_EQ(g._get_cell(3.99, 2.01), 1);
  g._set_cell(-0.5, 0, 2);  // truncates to column 0
  EXPECT_EQ(g._get_cell(0, 0), 2);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN, infinity and 1e300 do not fit an int, and converting them is undefined in C++, so the
  // range must be tested on the double before truncation.
  for (auto [x, y] : {std::pair{-1.0, 0.0},
                      {32.0, 0.0},
                      {0.0, 30.0},
                      {0.0, 39.0},
                      {0.0, -1.0},
                      {nan, 1.0},
                      {inf, 1.0},
                      {1e300, -1e300}}) {
    EXPECT_EQ(g._get_cell(x, y), -1) << x << "," << y;
    g._set_cell(x, y, 1);
    // The other cell of the swap is valid, so the bad one alone must stop it. The read of (5, 5)
    // at the end would show a grain moved there.
    g._swap_cells(x, y, 5, 5);
    g._activate_chunk(x, y);
    g._push_particle(x, y, 1, 1);
  }
  // Rows under the HUD stay untouched.
  for (int y = 30; y < 40; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(g.cells[cell_index(g, x, y)], 0);
  // Ids of 2048 and more are refused.
  g._set_cell(5, 5, 2048);
  g._set_cell(6, 5, 4000);
  EXPECT_EQ(g._get_cell(5, 5), 0);
  EXPECT_EQ(g._get_cell(6, 5), 0);
}

// Electricity gets its charge of 101 from the write itself, and its index is queued once and
// stamped with the drawn frame.
TEST(Grid, PlacingElectricityChargesAndQueuesTheCell) {
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  g._set_cell(4, 4, 9);
  const std::size_t i = cell_index(g, 4, 4);
  EXPECT_EQ(g.charge_array[i], 101);
  ASSERT_EQ(g.next_charge_indices.size(), 1u);
  EXPECT_EQ(g.next_charge_indices[0], static_cast<int>(i));
  EXPECT_EQ(g.charge_queued_frame[i], g._drawn_frames());
}

TEST(Grid, DiscBrushSizesAndChunkRectangle) {
  auto w = make_world(128, 128);
  GranulGrid& g = w->grid();
  // The counts are the cells with dx * dx + dy * dy <= r * r: radius 2 gives 13, the centre with 4
  // + 4 + 4 around it.
  for (auto [r, expected] : {std::pair{0, 1}, {1, 5}, {2, 13}, {3, 29}}) {
    std::fill(g.cells.begin(), g.cells.end(), 0);
    g._draw_circle(60.6, 60.2, r, 30);
    EXPECT_EQ(count_id(g, 30), expected) << "radius " << r;
  }
  sleep_all_chunks(g);
  g._draw_circle(40, 40, 3, 0);  // erases nothing, still wakes the brush rectangle
  // (40-3)/16-1 = 1 .. (40+3)/16+1 = 3 on both axes: 3 x 3 chunks.
  EXPECT_EQ(awake_chunks(g), 9);
  EXPECT_EQ(g.next_chunks_active[1 * g.chunks_x + 1], 60);
  EXPECT_EQ(g.next_chunks_active[3 * g.chunks_x + 3], 60);
  // A disc hanging over the edges and a huge radius stay inside the playfield.
  g._draw_circle(-3, 2, 5, 1);
  EXPECT_GT(count_id(g, 1), 0);
  // The square of this radius overflows 32 bits, and the loop bounds must be cut to the playfield
  // for the call to end in reasonable time.
  g._draw_circle(5000, 5000, 1 << 30, 2);
  EXPECT_EQ(count_id(g, 2), 128 * 128);
}

TEST(Grid, EraserKillsNpcsWhoseBodyTouchesTheDisc) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  auto near = std::make_shared<NpcRecord>();
  near->pos_x = 21;  // body columns 21-22, rows 10-14; (22,12) is 2 away from (20,12)
  near->pos_y = 10;
  auto far = std::make_shared<NpcRecord>();
  // The nearest body column, 24, is four away from the disc's centre and so outside its radius of
  // 2.
  far->pos_x = 24;
  far->pos_y = 10;
  g.people._replace_people({near, far});
  g.people._update_npc_spatial_hash();
  g._draw_circle(20, 12, 2, 0);
  EXPECT_EQ(near->hp, 0.0f);
  EXPECT_EQ(near->hit_flash, 1);
  EXPECT_GT(far->hp, 0.0f);
  // Painting a material never hurts them.
  auto other = std::make_shared<NpcRecord>();
  other->pos_x = 20;
  other->pos_y = 12;
  g.people._replace_people({other});
  g.people._update_npc_spatial_hash();
  g._draw_circle(20, 12, 2, 1);
  EXPECT_GT(other->hp, 0.0f);
}

// A metronome leaves the set both when it is erased and when another material is written over it.
TEST(Grid, MetronomeSetFollowsWritesAndErases) {
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  g._set_cell(2, 2, METRONOME_ID);
  g._set_cell(4, 2, METRONOME_ID);
  EXPECT_EQ(g.active_metronome_indices.size(), 2u);
  g._set_cell(2, 2, 0);
  g._set_cell(4, 2, 1);
  EXPECT_TRUE(g.active_metronome_indices.empty());
}

TEST(Grid, SwapMovesChargeGlowPaintAndQueuesTheNewPlace) {
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  g._set_cell(5, 5, 2);
  const std::size_t a = cell_index(g, 5, 5), b = cell_index(g, 6, 5);
  g.charge_array[a] = 70;
  g.charge_visual_buffer[a] = 70;
  g.cell_paint_colors[a] = 0x010203;
  // Emptied so that the list compared below holds only what the swap itself queued.
  g.next_charge_indices.clear();
  g._swap_cells(5, 5, 6, 5);
  EXPECT_EQ(cell_id(g.cells[b]), 2);
  EXPECT_EQ(g.tags_array[b], g.material_tags_raw[2]);
  EXPECT_EQ(g.tags_array[a], 0);
  EXPECT_EQ(g.charge_array[b], 70);
  EXPECT_EQ(g.charge_visual_buffer[b], 70);
  EXPECT_EQ(g.charge_array[a], 0);
  EXPECT_EQ(g.cell_paint_colors[b], 0x010203);
  // The charge now lives at b, so b alone is queued; a has no charge left to process.
  EXPECT_EQ(g.next_charge_indices, std::vector<std::int32_t>{static_cast<std::int32_t>(b)});
}

TEST(Grid, ZoomedSwapNeverCrossesTheCameraWindow) {
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  g.view_zoom = 2.0;
  g.cam_min_x = 0;
  g.cam_max_x = 16;
  g.cam_min_y = 0;
  // The maximum is exclusive, so rows 0 to 9 are inside and the fall from 9 to 10 would cross the
  // edge.
  g.cam_max_y = 10;  // row 9 is the window's bottom edge
  g._set_cell(4, 9, 1);
  w->step(3);
  EXPECT_EQ(g._get_cell(4, 9), 1);
  // Both cells outside the window: the world there keeps moving.
  g._set_cell(20, 20, 1);
  w->step(1);
  EXPECT_EQ(g._get_cell(20, 21), 1);
  // Without zoom the window no longer holds anything back, and the waiting grain falls in the next
  // step.
  g.view_zoom = 1.0;
  w->step(1);
  EXPECT_EQ(g._get_cell(4, 10), 1);
}

TEST(Grid, PushMovesTwoCellsOutwardOnlyIntoEmpty) {
  auto w = make_world(32, 32);
  GranulGrid& g = w->grid();
  g._set_cell(10, 10, 30);
  // Only the sign of the direction counts: -7 still moves the grain two cells, from row 10 to row
  // 8.
  g._push_particle(10, 10, 0, -7);
  EXPECT_EQ(g._get_cell(10, 8), 30);
  g._set_cell(12, 8, 1);
  // The target, (12, 8), was filled just above, and a push does not displace what is there.
  g._push_particle(10, 8, 3, 0);  // target occupied
  EXPECT_EQ(g._get_cell(10, 8), 30);
  g._push_particle(10, 8, 0, 0);  // no direction: the target is the cell itself
  EXPECT_EQ(g._get_cell(10, 8), 30);
  g._set_cell(1, 1, 30);
  g._push_particle(1, 1, -1, -1);  // target outside
  EXPECT_EQ(g._get_cell(1, 1), 30);
}
