#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/clock.h"

namespace talvoris::dictation::testing {

// A clock that moves only as the test says: each monotonic reading can move
// it on by a fixed step, and the next reading can run an action first, on
// whatever thread reads it. That lets a test put a deadline behind a running
// recognition, or press cancel in the middle of one, without waiting.
class ScriptedClock final : public platform::Clock {
 public:
  Monotonic monotonic() const override {
    std::function<void()> action;
    Monotonic now;
    {
      std::lock_guard lock(mutex_);
      action = std::exchange(next_reading_, {});
      now = monotonic_;
      monotonic_ += step_;
    }
    if (action) action();
    return now;
  }

  Wall wall() const override {
    std::lock_guard lock(mutex_);
    return wall_;
  }

  void advance_on_each_reading(std::chrono::nanoseconds step) {
    std::lock_guard lock(mutex_);
    step_ = step;
  }

  void on_next_reading(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    next_reading_ = std::move(action);
  }

  void set_wall(Wall to) {
    std::lock_guard lock(mutex_);
    wall_ = to;
  }

 private:
  mutable std::mutex mutex_;
  mutable Monotonic monotonic_{std::chrono::hours(1)};
  mutable std::function<void()> next_reading_;
  std::chrono::nanoseconds step_{0};
  Wall wall_{std::chrono::sys_days{std::chrono::year{2026} / 12 / 13} + std::chrono::hours(9)};
};

}  // namespace talvoris::dictation::testing
