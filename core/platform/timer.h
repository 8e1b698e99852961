#pragma once

#include <chrono>
#include <functional>

namespace talvoris::platform {

// Runs a task once after a delay, without holding anything up meanwhile. A
// pending task does not keep the program from ending.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void after(std::chrono::seconds delay, std::function<void()> task) = 0;
};

// A detached thread per task.
class ThreadTimer final : public Timer {
 public:
  void after(std::chrono::seconds delay, std::function<void()> task) override;
};

}  // namespace talvoris::platform
