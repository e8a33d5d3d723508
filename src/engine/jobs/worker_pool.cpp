/*
 * Runs a counted batch of tasks and blocks until the last one ends, over one of two back ends
 * picked at compile time: a TBB arena, or StdThreadPool when GRANUL_STD_POOL is set. The public
 * methods deal with empty and single-threaded batches on the calling thread and pass the rest to
 * Impl. The thread count is settled once, in the constructor, and sizes the back end.
 */
#include "engine/jobs/worker_pool.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#if GRANUL_STD_POOL
#include "engine/jobs/std_thread_pool.h"
#else
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#endif

namespace engine {

int affinity_cpu_count() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // The call fails when the kernel's CPU mask is larger than cpu_set_t; the library's count below
  // then serves.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
#endif
  // Elsewhere (the browser: its logical cores) the count the library gives.
  return std::max(1u, std::thread::hardware_concurrency());
}

#if !GRANUL_STD_POOL

struct WorkerPool::Impl {
  explicit Impl(int threads) : arena(threads) {}
  tbb::task_arena arena;

  void run(std::size_t count, const std::function<void(std::size_t)>& task) {
    // Inside execute the loop is held to this arena's threads rather than those of the caller's
    // arena.
    arena.execute([&] {
      // Grain 1: each task is a whole chunk column, big enough to be worth a steal.
      tbb::parallel_for(
          tbb::blocked_range<std::size_t>(0, count, 1),
          [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) task(i);
          },
          tbb::simple_partitioner());
    });
  }

  // The affinity each label's last call left, by label.
  std::mutex affinities_mutex;
  std::map<std::string, tbb::affinity_partitioner, std::less<>> affinities;

  void run_spread(std::size_t count, const std::function<void(std::size_t)>& task, std::string_view label) {
    tbb::affinity_partitioner* affinity;
    {
      std::lock_guard lock(affinities_mutex);
      auto at = affinities.find(label);
      if (at == affinities.end()) at = affinities.try_emplace(std::string(label)).first;
      // Used after the lock is released: map nodes stay put when other labels are added, and no
      // entry is erased. The lock covers the lookup alone, so runs with different labels can
      // overlap.
      affinity = &at->second;
    }
    arena.execute([&] {
      tbb::parallel_for(
          tbb::blocked_range<std::size_t>(0, count, 1),
          [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) task(i);
          },
          *affinity);
    });
  }
};

#else

// Plain threads (engine/jobs/std_thread_pool.h): used where TBB's own synchronisation is
// invisible to the tool in use.
struct WorkerPool::Impl {
  explicit Impl(int threads) : pool(threads) {}
  StdThreadPool pool;
  void run(std::size_t count, const std::function<void(std::size_t)>& task) { pool.run(count, task); }
  // This pool keeps no record of which thread ran a task, so the label goes unused.
  void run_spread(std::size_t count, const std::function<void(std::size_t)>& task, std::string_view) {
    pool.run(count, task);
  }
};

#endif

WorkerPool::WorkerPool(int threads) : threads_(threads > 0 ? threads : affinity_cpu_count()) {
  // Made in the body because impl_ is declared before threads_: in the initialiser list it would
  // be built first, from an unset count.
  impl_ = std::make_unique<Impl>(threads_);
}

// Defaulted here, where Impl is complete, as unique_ptr needs the whole type to delete it.
WorkerPool::~WorkerPool() = default;

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task, std::string_view) {
  if (count == 0) return;
  // Nothing to share out: the tasks run in index order on the caller, without touching the back
  // end.
  if (count == 1 || threads_ == 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  impl_->run(count, task);
}

void WorkerPool::run_spread(std::size_t count, const std::function<void(std::size_t)>& task,
                            std::string_view label) {
  if (count == 0) return;
  if (count == 1 || threads_ == 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  impl_->run_spread(count, task, label);
}

}  // namespace engine
