#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "commands/error.h"

namespace talvoris {

// Throttles guessing of passwords and recovery secrets for the whole process.
// Four wrong guesses cost nothing; from the fifth on each one locks further
// checks for 30 s, doubling up to 15 minutes. Time is monotonic.
class AttemptLimiter {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // "wait" while a lock-out runs; the guarded check must then not run.
  Status check(TimePoint now) const;

  // After the guarded check: a wrong guess counts, success resets, any
  // other failure changes nothing.
  enum class Attempt { succeeded, wrong_guess, other_failure };
  void record(Attempt attempt, TimePoint now);
  // The same, read from a password or recovery check's outcome.
  void record(const Status& outcome, TimePoint now);

 private:
  std::uint32_t failures_ = 0;
  std::optional<TimePoint> locked_until_;
};

}  // namespace talvoris
