// The library-independent draws: the same numbers the desktop library's distributions gave (so
// seeds grow the worlds they grew before), every value in range, and shuffles that permute.
#include "granul/sim/random_picks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

TEST(RandomPicks, UnitFloatsAreTheDesktopDistributionsNumbersAndStayBelowOne) {
  std::mt19937_64 a(11), b(11);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  for (int i = 0; i < 200000; ++i) {
    const float mine = random_unit_float(a);
    ASSERT_EQ(mine, uniform(b)) << "draw " << i;
    ASSERT_LT(mine, 1.0f);
  }
  // The largest words round up to 1 as floats; they are kept just below it.
  struct Top {
    std::uint64_t operator()() { return ~0ull; }
  } top;
  EXPECT_EQ(random_unit_float(top), std::nextafter(1.0f, 0.0f));
}

TEST(RandomPicks, WholeNumbersCoverTheirRangeEvenly) {
  std::mt19937_64 rng(5);
  std::vector<int> seen(41, 0);
  for (int i = 0; i < 41000; ++i) {
    const int v = random_between(rng, -20, 20);
    ASSERT_GE(v, -20);
    ASSERT_LE(v, 20);
    ++seen[static_cast<std::size_t>(v + 20)];
  }
  for (int n : seen) EXPECT_NEAR(n, 1000, 150);
  EXPECT_EQ(random_below(rng, 0), 0u);
  EXPECT_EQ(random_between(rng, 3, 3), 3);
}

TEST(RandomPicks, ShufflesPermuteAndPutEveryItemEverywhere) {
  std::mt19937_64 rng(9);
  std::vector<int> first_place(6, 0);
  for (int t = 0; t < 6000; ++t) {
    std::vector<int> list(6);
    std::iota(list.begin(), list.end(), 0);
    random_shuffle(list.begin(), list.end(), rng);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ++first_place[static_cast<std::size_t>(list[0])];
  }
  for (int n : first_place) EXPECT_NEAR(n, 1000, 130);
}
