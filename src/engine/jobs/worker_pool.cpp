#include "engine/jobs/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

#if !GRANUL_STD_POOL
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#endif

namespace engine {

int affinity_cpu_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

#if !GRANUL_STD_POOL

struct WorkerPool::Impl {
  explicit Impl(int threads) : arena(threads) {}
  tbb::task_arena arena;

  void run(std::size_t count, const std::function<void(std::size_t)>& task) {
    arena.execute([&] {
      // Grain 1: each task is a whole chunk column, big enough to be worth a steal.
      tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1),
                        [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) task(i);
                        },
                        tbb::simple_partitioner());
    });
  }
};

#else

// Plain threads, mutex and condition variable: used where TBB's own synchronisation is
// invisible to the tool in use (ThreadSanitizer with an uninstrumented libtbb). Workers
// sleep between runs; the caller takes tasks too.
struct WorkerPool::Impl {
  explicit Impl(int threads) {
    for (int i = 1; i < threads; ++i) workers.emplace_back([this] { worker_loop(); });
  }
  ~Impl() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    for (auto& t : workers) t.join();
  }

  void run(std::size_t count, const std::function<void(std::size_t)>& task) {
    {
      std::lock_guard lock(mutex);
      job = &task;
      job_count = count;
      next.store(0);
      remaining = count;
      ++generation;
    }
    wake.notify_all();
    take_tasks(task, count);
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return remaining == 0; });
    job = nullptr;
  }

  void take_tasks(const std::function<void(std::size_t)>& task, std::size_t count) {
    std::size_t finished = 0;
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      task(i);
      ++finished;
    }
    if (finished == 0) return;
    std::lock_guard lock(mutex);
    remaining -= finished;
    if (remaining == 0) done.notify_all();
  }

  void worker_loop() {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(std::size_t)>* task;
      std::size_t count;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || (generation != seen && job != nullptr); });
        if (stopping) return;
        seen = generation;
        task = job;
        count = job_count;
      }
      take_tasks(*task, count);
    }
  }

  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable wake, done;
  const std::function<void(std::size_t)>* job = nullptr;
  std::size_t job_count = 0;
  std::atomic<std::size_t> next{0};
  std::size_t remaining = 0;
  std::uint64_t generation = 0;
  bool stopping = false;
};

#endif

WorkerPool::WorkerPool(int threads) : threads_(threads > 0 ? threads : affinity_cpu_count()) {
  impl_ = std::make_unique<Impl>(threads_);
}

WorkerPool::~WorkerPool() = default;

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task, std::string_view) {
  if (count == 0) return;
  if (count == 1 || threads_ == 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  impl_->run(count, task);
}

}  // namespace engine
