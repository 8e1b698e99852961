#pragma once

#include <chrono>

namespace talvoris::platform {

// Wall time for what the user sees and stores; monotonic time for throttles
// and lock-outs, which a changed system clock must not stretch or skip.
class Clock {
 public:
  using Monotonic = std::chrono::steady_clock::time_point;
  using Wall = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;
  virtual Monotonic monotonic() const = 0;
  virtual Wall wall() const = 0;
};

class SystemClock final : public Clock {
 public:
  Monotonic monotonic() const override { return std::chrono::steady_clock::now(); }
  Wall wall() const override { return std::chrono::system_clock::now(); }
};

// Test double: time moves only when told to.
class SettableClock final : public Clock {
 public:
  Monotonic monotonic() const override { return monotonic_; }
  Wall wall() const override { return wall_; }

  void advance(std::chrono::nanoseconds by) {
    monotonic_ += by;
    wall_ += std::chrono::duration_cast<Wall::duration>(by);
  }
  void set_wall(Wall to) { wall_ = to; }

 private:
  Monotonic monotonic_{std::chrono::hours(1)};
  Wall wall_{std::chrono::sys_days{std::chrono::year{2026} / 12 / 13}};
};

}  // namespace talvoris::platform
