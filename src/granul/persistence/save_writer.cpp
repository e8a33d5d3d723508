/*
 * Runs submitted jobs in order on one background thread, which the first submit starts. One mutex
 * guards the queue and both flags; wake_ signals work or shutdown, idle_ signals a drained queue.
 */
#include "granul/persistence/save_writer.h"

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SaveWriter::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

bool SaveWriter::busy() const {
  std::lock_guard lock(mutex_);
  return running_job_ || !jobs_.empty();
}

void SaveWriter::wait_idle() const {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !running_job_ && jobs_.empty(); });
}

void SaveWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to write
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    running_job_ = true;
    // Unlocked during the job so submit and busy need not wait for it; running_job_ still counts
    // the popped job as pending.
    lock.unlock();
    job();
    lock.lock();
    running_job_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}
