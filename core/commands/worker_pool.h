#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace talvoris {

// A small fixed pool for commands that wait or compute for long. Destroying
// it finishes every queued task first.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads = 2);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `task`; once the pool is closed the task is dropped unrun.
  void post(std::function<void()> task);

  // Takes no new tasks; queued and running ones still finish.
  void close();

  // Blocks until the queue is empty and no task is running.
  void wait_idle();
  // The same, for `bound` at most. True when the pool became idle.
  bool wait_idle_for(std::chrono::milliseconds bound);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  bool closed_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace talvoris
