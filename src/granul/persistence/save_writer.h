#pragma once
// Writes save slots on a thread of their own, one after the other in the order asked: compressing
// and flushing a slot to storage takes longer than a frame, and the world must not wait for it.
// The jobs own everything they write and never touch the world.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SaveWriter {
 public:
  SaveWriter() = default;
  // Finishes every job already asked for (a save in progress is never cut short).
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void submit(std::function<void()> job);
  // True while a job waits or runs.
  bool busy() const;
  // Blocks until every job asked for so far is done.
  void wait_idle() const;

 private:
  void run();
  mutable std::mutex mutex_;
  mutable std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool running_job_ = false;
  bool stopping_ = false;
  std::thread thread_;
};
