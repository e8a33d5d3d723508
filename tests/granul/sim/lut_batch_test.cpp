// A main-thread loop's own table cursor: it must hand out exactly what the shared cursor would,
// and leave the shared cursor where those draws would have left it.
#include "granul/sim/lut_batch.h"

#include <gtest/gtest.h>

#include <vector>

#include "world_fixture.h"

namespace {

std::vector<float> draws(GranulGrid& g, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(g._get_lut_rand());
  return out;
}

TEST(LutBatch, DrawsWhatTheSharedCursorDrawsAndMovesItAsFar) {
  // Across the table's end too: the cursor wraps by masking, the batch must as well.
  for (const std::uint32_t start : {0u, 17u, static_cast<std::uint32_t>(LUT_SIZE) - 3u, 0xFFFFFFF0u}) {
    auto shared = make_world(16, 16, -1, 9, 1);
    auto batched = make_world(16, 16, -1, 9, 1);
    shared->grid()._lut_state.store(start);
    batched->grid()._lut_state.store(start);
    const std::vector<float> expected = draws(shared->grid(), 50);
    std::vector<float> got;
    {
      LutBatch batch(batched->grid());
      got = draws(batched->grid(), 50);
      EXPECT_EQ(batched->grid()._lut_state.load(), start) << "the shared cursor is written once, at the end";
    }
    EXPECT_EQ(got, expected) << "start " << start;
    EXPECT_EQ(batched->grid()._lut_state.load(), shared->grid()._lut_state.load()) << "start " << start;
    EXPECT_EQ(GranulGrid::_task_lut_cursor, nullptr);
  }
}

TEST(LutBatch, ANestedBatchDrawsThroughTheOuterOne) {
  auto shared = make_world(16, 16, -1, 9, 1);
  auto batched = make_world(16, 16, -1, 9, 1);
  const std::vector<float> expected = draws(shared->grid(), 30);
  std::vector<float> got;
  {
    LutBatch outer(batched->grid());
    got = draws(batched->grid(), 10);
    {
      LutBatch inner(batched->grid());
      for (float v : draws(batched->grid(), 10)) got.push_back(v);
    }
    EXPECT_NE(GranulGrid::_task_lut_cursor, nullptr) << "the inner batch must not end the outer one";
    for (float v : draws(batched->grid(), 10)) got.push_back(v);
  }
  EXPECT_EQ(got, expected);
  EXPECT_EQ(batched->grid()._lut_state.load(), shared->grid()._lut_state.load());
}

}  // namespace
