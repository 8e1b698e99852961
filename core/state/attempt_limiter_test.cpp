/*
 * Tests the limiter against a settable clock: four free wrong guesses, a 30-second first lock-out
 * doubling to 900 s, the last fraction named as one second, recovery errors counting and success
 * resetting, other failures ignored, and wall-clock jumps having no effect. lock_out_seconds
 * measures a lock-out by stepping the clock one second at a time until check passes.
 */
#include "state/attempt_limiter.h"

#include <gtest/gtest.h>

#include "commands/vault_errors.h"
#include "platform/clock.h"

namespace talvoris {
namespace {

using std::chrono::seconds;

const Status kWrongPassword = vault_error(VaultError::wrong_password);
// Must carry a code that is_wrong_guess counts, as the recovery test below requires.
const Status kWrongRecovery = vault_error(VaultError::recovery_of_other_practice);

class AttemptLimiterTest : public ::testing::Test {
 protected:
  Status check() { return limiter.check(clock.monotonic()); }
  void record(const Status& outcome) { limiter.record(outcome, clock.monotonic()); }

  // Seconds the current lock-out lasts, found by stepping the clock.
  int lock_out_seconds() {
    int waited = 0;
    // Lock-outs last whole seconds from the current instant, so one-second steps measure them
    // exactly.
    while (!check()) {
      clock.advance(seconds(1));
      ++waited;
    }
    return waited;
  }

  platform::SettableClock clock;
  AttemptLimiter limiter;
};

TEST_F(AttemptLimiterTest, FourWrongGuessesCostNothingTheFifthLocksFor30s) {
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(check());
    record(kWrongPassword);
  }
  EXPECT_TRUE(check());
  record(kWrongPassword);
  Status refused = check();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "wait");
  EXPECT_EQ(refused.error().message, "Príliš veľa nesprávnych pokusov – skúste to znova o 30 s.");
  EXPECT_EQ(lock_out_seconds(), 30);
}

TEST_F(AttemptLimiterTest, LockOutsDoubleUpTo900Seconds) {
  for (int i = 0; i < 4; ++i) record(kWrongPassword);
  // Guesses five to twelve: 30·2^k seconds until 30·32 = 960 is capped to 900.
  const int expected[] = {30, 60, 120, 240, 480, 900, 900, 900};
  for (int want : expected) {
    record(kWrongPassword);
    EXPECT_EQ(lock_out_seconds(), want);
  }
}

TEST_F(AttemptLimiterTest, TheLastSecondIsNamedAsOneSecond) {
  for (int i = 0; i < 5; ++i) record(kWrongPassword);
  // 0.4 s remain, which rounds down to 0 and is shown as 1.
  clock.advance(std::chrono::milliseconds(29'600));
  Status refused = check();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Príliš veľa nesprávnych pokusov – skúste to znova o 1 s.");
}

TEST_F(AttemptLimiterTest, WrongRecoveryCountsAndSuccessResets) {
  // Both kinds of wrong guess count; the success then resets the count to zero.
  for (int i = 0; i < 4; ++i) record(i % 2 ? kWrongPassword : kWrongRecovery);
  record(success());
  for (int i = 0; i < 4; ++i) record(kWrongRecovery);
  EXPECT_TRUE(check()) << "the count restarted after the success";
  record(kWrongRecovery);
  EXPECT_FALSE(check());
}

TEST_F(AttemptLimiterTest, OtherFailuresChangeNothing) {
  for (int i = 0; i < 4; ++i) record(kWrongPassword);
  for (auto kind : {VaultError::key_file_damaged, VaultError::password_too_short,
                    VaultError::file_error}) {
    record(vault_error(kind, "x"));
  }
  EXPECT_TRUE(check());
  record(kWrongPassword);
  EXPECT_FALSE(check());
}

TEST_F(AttemptLimiterTest, WallClockChangesDoNotShortenALockOut) {
  for (int i = 0; i < 5; ++i) record(kWrongPassword);
  // A year's jump of the wall clock leaves the lock-out intact, since the limiter reads monotonic
  // time.
  clock.set_wall(clock.wall() + std::chrono::hours(24 * 365));
  EXPECT_FALSE(check());
  EXPECT_EQ(lock_out_seconds(), 30);
}

}  // namespace
}  // namespace talvoris
