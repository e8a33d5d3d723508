// Both pools: the one the game uses (TBB, or plain threads under ThreadSanitizer) and the
// plain-thread pool on its own, so its tests run in every build.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "engine/jobs/std_thread_pool.h"
#include "engine/jobs/worker_pool.h"

namespace {

// One interface over both pools for the typed tests.
struct GamePool {
  explicit GamePool(int threads) : pool(threads) {}
  void run(std::size_t n, const std::function<void(std::size_t)>& f) { pool.run(n, f); }
  engine::WorkerPool pool;
};
struct PlainPool {
  explicit PlainPool(int threads) : pool(threads) {}
  void run(std::size_t n, const std::function<void(std::size_t)>& f) { pool.run(n, f); }
  engine::StdThreadPool pool;
};

template <class P>
class Pool : public ::testing::Test {};
using Pools = ::testing::Types<GamePool, PlainPool>;
TYPED_TEST_SUITE(Pool, Pools);

// Counts calls per task index; a run's function lives only for its run, as the step's lambdas do.
void run_counted(auto& pool, std::size_t n, std::vector<std::atomic<int>>& hits) {
  auto fn = std::make_unique<std::function<void(std::size_t)>>([&hits](std::size_t i) { hits[i].fetch_add(1); });
  pool.run(n, *fn);
}

}  // namespace

TYPED_TEST(Pool, EveryTaskRunsExactlyOncePerRun) {
  for (int threads : {1, 2, 4, 16}) {
    TypeParam pool(threads);
    for (std::size_t n : {1u, 2u, 3u, 4u, 17u, 100u}) {
      std::vector<std::atomic<int>> hits(n);
      run_counted(pool, n, hits);
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(hits[i].load(), 1) << threads << " threads, task " << i << "/" << n;
    }
  }
}

TYPED_TEST(Pool, BackToBackShortRunsNeverLoseOrRepeatATask) {
  // Many threads on few tasks: workers that wake late find their run already over. Every run
  // has its own function, kept alive, so a late worker calling a finished run's function is
  // seen (and is harmless here) instead of calling freed memory.
  TypeParam pool(16);
  constexpr int RUNS = 5000;
  std::vector<std::atomic<int>> hits(4);
  std::atomic<int> current{-1}, stale{0};
  std::deque<std::function<void(std::size_t)>> fns;
  int bad_runs = 0;
  for (int r = 0; r < RUNS; ++r) {
    for (auto& h : hits) h.store(0);
    current.store(r);
    fns.emplace_back([&, r](std::size_t i) {
      if (current.load() == r)
        hits[i].fetch_add(1);
      else
        stale.fetch_add(1);
    });
    pool.run(4, fns.back());
    bool ok = true;
    for (auto& h : hits) ok &= h.load() == 1;
    bad_runs += !ok;
  }
  EXPECT_EQ(bad_runs, 0);
  EXPECT_EQ(stale.load(), 0);
}

TYPED_TEST(Pool, NestedRunsFinishEveryInnerTask) {
  TypeParam pool(4);
  std::vector<std::atomic<int>> hits(8 * 5);
  pool.run(8, [&](std::size_t i) { pool.run(5, [&, i](std::size_t j) { hits[i * 5 + j].fetch_add(1); }); });
  for (std::size_t k = 0; k < hits.size(); ++k) EXPECT_EQ(hits[k].load(), 1) << k;
}

TYPED_TEST(Pool, AnEmptyRunCallsNothingAndTheNextRunStillWorks) {
  TypeParam pool(4);
  std::atomic<int> calls{0};
  pool.run(0, [&](std::size_t) { calls.fetch_add(1); });
  EXPECT_EQ(calls.load(), 0);
  pool.run(6, [&](std::size_t) { calls.fetch_add(1); });
  EXPECT_EQ(calls.load(), 6);
}
