#include "engine/jobs/std_thread_pool.h"

#include <algorithm>

namespace engine {

namespace {
// The pool whose task this thread is running, if any: a run started there runs inline.
thread_local const StdThreadPool* running_in = nullptr;

struct RunningIn {
  const StdThreadPool* before;
  explicit RunningIn(const StdThreadPool* p) : before(running_in) { running_in = p; }
  ~RunningIn() { running_in = before; }
};
}  // namespace

StdThreadPool::StdThreadPool(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { worker_loop(); });
}

StdThreadPool::~StdThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

void StdThreadPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  if (running_in == this || workers_.empty()) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::lock_guard serial(run_mutex_);
  {
    std::lock_guard lock(mutex_);
    job_ = &task;
    job_count_ = count;
    next_ = 0;
    remaining_ = count;
    ++generation_;
  }
  // The caller takes tasks too: wake no more workers than there are other tasks.
  for (std::size_t k = std::min(count - 1, workers_.size()); k > 0; --k) wake_.notify_one();
  {
    RunningIn mark(this);
    take_tasks(task, count);
  }
  // Every task has finished and no worker still holds this run: a worker that picked the run
  // up late must not claim tasks of the next run and call this run's function, which the
  // caller is about to destroy.
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return remaining_ == 0 && inside_ == 0; });
  job_ = nullptr;
}

std::size_t StdThreadPool::take_tasks(const std::function<void(std::size_t)>& task, std::size_t count) {
  std::size_t ran = 0;
  for (;;) {
    std::size_t i;
    {
      std::lock_guard lock(mutex_);
      if (ran > 0) {
        remaining_ -= 1;
        if (remaining_ == 0) done_.notify_all();
      }
      if (next_ >= count) break;
      i = next_++;
    }
    task(i);
    ++ran;
  }
  return ran;
}

void StdThreadPool::worker_loop() {
  RunningIn mark(this);
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(std::size_t)>* task;
    std::size_t count;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && job_ != nullptr); });
      if (stopping_) return;
      seen = generation_;
      task = job_;
      count = job_count_;
      ++inside_;
    }
    take_tasks(*task, count);
    {
      std::lock_guard lock(mutex_);
      --inside_;
      if (remaining_ == 0 && inside_ == 0) done_.notify_all();
    }
  }
}

}  // namespace engine
