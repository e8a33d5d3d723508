#pragma once
// A worker pool on plain threads, a mutex and condition variables. The worker pool runs on it
// where TBB's own synchronisation is invisible to the tool in use (ThreadSanitizer with an
// uninstrumented libtbb); it is built in every configuration so its tests always run.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class StdThreadPool {
 public:
  // threads - 1 workers; the thread calling run() takes tasks too.
  explicit StdThreadPool(int threads);
  ~StdThreadPool();
  StdThreadPool(const StdThreadPool&) = delete;
  StdThreadPool& operator=(const StdThreadPool&) = delete;

  // Calls task(i) for i in [0, count) and returns when every call has finished and no worker
  // holds the run any more. A run started from inside a task runs on the calling thread.
  void run(std::size_t count, const std::function<void(std::size_t)>& task);

 private:
  void worker_loop();
  // Claims and runs tasks of the current run; returns how many it ran.
  std::size_t take_tasks(const std::function<void(std::size_t)>& task, std::size_t count);

  std::vector<std::thread> workers_;
  std::mutex run_mutex_;  // one run at a time from outside the pool
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  // All under mutex_.
  const std::function<void(std::size_t)>* job_ = nullptr;
  std::size_t job_count_ = 0;
  std::size_t next_ = 0;       // the next task to claim
  std::size_t remaining_ = 0;  // tasks not yet finished
  std::size_t inside_ = 0;     // workers holding the run's function
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
};

}  // namespace engine
