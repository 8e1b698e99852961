/*
 * Tests Slot's one-time poisoning after an exception, plain release, a guard taken during
 * unwinding, and the rank-order abort.
 */
#include "commands/slot.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace talvoris {
namespace {

TEST(Slot, ExceptionWhileHeldIsReportedOnceThenTheSlotWorksAgain) {
  Slot<int, SlotRank::keys> slot(7);
  EXPECT_THROW(
      {
        auto guard = slot.lock();
        ASSERT_TRUE(guard);
        **guard = 8;
        throw std::runtime_error("holder failed");
      },
      std::runtime_error);

  // The guard's destructor saw one more uncaught exception than at construction, so the slot was
  // marked. This lock clears the mark and reports the error.
  auto poisoned = slot.lock();
  ASSERT_FALSE(poisoned);
  EXPECT_EQ(poisoned.error(), (Error{"other", "Vnútorná chyba (zámok)."}));

  auto again = slot.lock();
  ASSERT_TRUE(again);
  // The 8 written before the throw stays: poisoning does not roll the value back.
  EXPECT_EQ(**again, 8);
}

TEST(Slot, NormalReleaseDoesNotPoison) {
  Slot<int, SlotRank::keys> slot;
  for (int i = 0; i < 3; ++i) {
    auto guard = slot.lock();
    ASSERT_TRUE(guard);
    ++**guard;
  }
  auto guard = slot.lock();
  ASSERT_TRUE(guard);
  EXPECT_EQ(**guard, 3);
}

TEST(Slot, GuardCreatedDuringUnwindingOnlyPoisonsForItsOwnException) {
  // A guard taken inside a destructor that runs during unwinding must not
  // mistake the outer exception for its own failure.
  Slot<int, SlotRank::keys> slot;
  struct Cleanup {
    Slot<int, SlotRank::keys>& slot;
    // This guard is made and destroyed while the outer exception is in flight. Both counts match,
    // so no mark is set.
    ~Cleanup() { auto guard = slot.lock(); }
  };
  EXPECT_THROW(
      {
        Cleanup cleanup{slot};
        throw std::runtime_error("outer");
      },
      std::runtime_error);
  EXPECT_TRUE(slot.lock());
}

TEST(Slot, TakingSlotsInRankOrderIsAllowed) {
  Slot<int, SlotRank::attempt_limiter> limiter;
  Slot<int, SlotRank::keys> keys;
  Slot<int, SlotRank::key_file> key_file;
  Slot<int, SlotRank::connection> connection;
  // Each lock sets a bit higher than any bit already held, so enter never aborts.
  auto a = limiter.lock();
  auto b = keys.lock();
  auto c = key_file.lock();
  auto d = connection.lock();
  EXPECT_TRUE(a && b && c && d);
}

// Locking keys while key_file is held trips slot_order::enter, whose "taken out of order" message
// the death test matches.
TEST(SlotDeathTest, TakingAnEarlierRankWhileHoldingALaterOneAborts) {
  Slot<int, SlotRank::keys> keys;
  Slot<int, SlotRank::key_file> key_file;
  EXPECT_DEATH(
      {
        auto later = key_file.lock();
        auto earlier = keys.lock();
      },
      "out of order");
}

}  // namespace
}  // namespace talvoris
