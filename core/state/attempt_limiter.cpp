/*
 * Counts wrong guesses since the last success and, past the four free ones, sets a lock-out
 * deadline that doubles with each further wrong guess up to 900 s. check reports the seconds left
 * while the deadline lies ahead; record turns an outcome into success, wrong guess or other
 * failure and updates the count and deadline. Callers check before the guarded password or
 * recovery check and record its outcome after it.
 */
#include "state/attempt_limiter.h"

#include <algorithm>
#include <limits>
#include <string>

#include "commands/error_codes.h"

namespace talvoris {
namespace {

constexpr std::uint32_t kFreeFailures = 4;
constexpr auto kFirstLockOut = std::chrono::seconds(30);
constexpr auto kLongestLockOut = std::chrono::seconds(900);
constexpr std::uint32_t kMaxDoublings = 10;

std::chrono::seconds lock_out_after(std::uint32_t failures) {
  // Called only with more than four failures: 5 gives 0 doublings and 30 s, 9 gives 4 and 480 s,
  // 10 gives 960 s capped to 900. The cap of 10 keeps the shift well inside 32 bits.
  std::uint32_t doublings = std::min(failures - (kFreeFailures + 1), kMaxDoublings);
  return std::min(kFirstLockOut * (1u << doublings), kLongestLockOut);
}

bool is_wrong_guess(const Status& outcome) {
  return !outcome && (outcome.error().code == code::wrong_password ||
                      outcome.error().code == code::wrong_recovery);
}

}  // namespace

Status AttemptLimiter::check(TimePoint now) const {
  if (!locked_until_ || now >= *locked_until_) return success();
  auto remaining = std::chrono::duration_cast<std::chrono::seconds>(*locked_until_ - now);
  // The cast rounds down, so 0.4 s left would read 0; at least 1 is shown.
  auto seconds = std::max<std::int64_t>(remaining.count(), 1);
  return Error{code::wait, "Príliš veľa nesprávnych pokusov – skúste to znova o " +
                               std::to_string(seconds) + " s."};
}

void AttemptLimiter::record(const Status& outcome, TimePoint now) {
  if (outcome) return record(Attempt::succeeded, now);
  record(is_wrong_guess(outcome) ? Attempt::wrong_guess : Attempt::other_failure, now);
}

void AttemptLimiter::record(Attempt attempt, TimePoint now) {
  if (attempt == Attempt::succeeded) {
    failures_ = 0;
    locked_until_.reset();
    return;
  }
  // Other failures neither count nor reset.
  if (attempt != Attempt::wrong_guess) return;
  // Saturates rather than wrapping back to zero.
  if (failures_ < std::numeric_limits<std::uint32_t>::max()) ++failures_;
  if (failures_ > kFreeFailures) locked_until_ = now + lock_out_after(failures_);
}

}  // namespace talvoris
