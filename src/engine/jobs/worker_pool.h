#pragma once
// Runs N numbered tasks on worker threads and waits for all of them.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

namespace engine {

class WorkerPool {
 public:
  // threads <= 0: as many as the process may run on (its CPU affinity).
  explicit WorkerPool(int threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int thread_count() const { return threads_; }

  // Calls task(i) for i in [0, count) and returns when every call has finished.
  // The label names the group for profilers and logs.
  void run(std::size_t count, const std::function<void(std::size_t)>& task, std::string_view label = {});
  // The same, each task going to the thread that ran it in the last call with this label as far
  // as the balance of the work allows, so the data a task works on stays in that thread's caches
  // between calls. One caller at a time for a label.
  void run_spread(std::size_t count, const std::function<void(std::size_t)>& task, std::string_view label = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int threads_;
};

// CPUs this process may run on.
int affinity_cpu_count();

// The one simulation lock: re-entrant, so a holder may take it again.
using SimMutex = std::recursive_mutex;

}  // namespace engine
