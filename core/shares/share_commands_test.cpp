/*
 * Drives the six share commands through a test core: splitting in both families and joining two of
 * three parts back, checking parts against the right and the wrong family, the errors for a bad
 * centre key, the order in which splitting's preconditions are reported, and that wrong passwords
 * on either split feed one attempt limiter. The fixture's create sets up a vault with a known
 * password and recovery secret, and split returns a command's share texts or an empty list.
 */
#include <gtest/gtest.h>

#include "encoding/base64.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris {
namespace {

using testing::args;
using testing::code_of;
using testing::message_of;

using std::chrono::seconds;

constexpr std::string_view kPassword = "správne heslo 1";
// 16 bytes, one of the two lengths the recovery family allows.
const std::vector<std::uint8_t> kRecoverySecret = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

class ShareCommandsTest : public ::testing::Test {
 protected:
  void create() {
    Outcome created = core.call("vault_create", args({{"password", kPassword},
                                                      {"secret", base64_encode(kRecoverySecret)}}));
    ASSERT_EQ(code_of(created), "ok");
  }

  std::vector<std::string> split(std::string name, Json arguments) {
    Outcome outcome = core.call(std::move(name), std::move(arguments));
    EXPECT_EQ(code_of(outcome), "ok") << message_of(outcome);
    auto* result = std::get_if<Json>(&outcome);
    // An empty list on failure lets the size assertions fail instead of crashing on a missing
    // result.
    return result ? result->get<std::vector<std::string>>() : std::vector<std::string>{};
  }

  testing::TestCore core;
};

TEST_F(ShareCommandsTest, RecoverySharesGiveBackTheRecoverySecretOnALockedVault) {
  create();
  auto shares = split("trusted_split", args({{"current", kPassword}}));
  ASSERT_EQ(shares.size(), 3u);
  for (const auto& share : shares) {
    // 1 length byte, 46 inner bytes and 2 check bytes make 49 bytes, 79 Base32 characters in 20
    // groups, so "TL" plus 20 hyphens plus 79 gives 101.
    EXPECT_EQ(share.size(), 101u);
    EXPECT_TRUE(share.starts_with("TL-")) << share;
  }

  // Locking first shows that check and combine need no unlocked vault.
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  EXPECT_EQ(code_of(core.call("trusted_check", args({{"part", shares[2]}}))), "ok");
  // Parts given in reverse order and skipping one still join.
  Outcome combined = core.call("trusted_combine", args({{"parts", Json{shares[2], shares[0]}}}));
  ASSERT_EQ(code_of(combined), "ok") << message_of(combined);
  EXPECT_EQ(std::get<Json>(combined), base64_encode(kRecoverySecret));

  // A recovery part checked as a centre-key part fails with the share error.
  Outcome wrong_family = core.call("center_key_check", args({{"part", shares[0]}}));
  EXPECT_EQ(code_of(wrong_family), "share");
  EXPECT_EQ(message_of(wrong_family), "Časť kľúča je neúplná alebo s preklepom – skontrolujte ju.");
}

TEST_F(ShareCommandsTest, CentreKeySharesGiveBackTheCentreKey) {
  create();
  // 32 bytes, the only length the centre-key family allows.
  std::vector<std::uint8_t> centre_key(32, 0xC7);
  auto shares = split("center_key_split",
                      args({{"current", kPassword}, {"secret", base64_encode(centre_key)}}));
  ASSERT_EQ(shares.size(), 3u);
  EXPECT_TRUE(shares[1].starts_with("TC-"));
  EXPECT_EQ(code_of(core.call("center_key_check", args({{"part", shares[1]}}))), "ok");
  // The same family mismatch in the other direction.
  EXPECT_EQ(code_of(core.call("trusted_check", args({{"part", shares[1]}}))), "share");
  Outcome combined = core.call("center_key_combine", args({{"parts", Json{shares[1], shares[2]}}}));
  EXPECT_EQ(std::get<Json>(combined), base64_encode(centre_key));
}

TEST_F(ShareCommandsTest, CentreKeyOfTheWrongSizeOrEncodingIsARecoveryKeyError) {
  create();
  struct Case {
    std::string secret, message;
  };
  // Undecodable text gets the generic message; decodable text of 16 bytes gets the message naming
  // 12 or 24 words, both with the wrong-recovery code.
  const Case cases[] = {
      {"not Base64!", "Neplatný obnovovací kľúč."},
      {base64_encode(std::vector<std::uint8_t>(16, 1)),
       "Neplatný obnovovací kľúč (čakáme 12 alebo 24 slov)."},
  };
  for (const auto& c : cases) {
    Outcome outcome =
        core.call("center_key_split", args({{"current", kPassword}, {"secret", c.secret}}));
    EXPECT_EQ(code_of(outcome), "wrong-recovery") << c.secret;
    EXPECT_EQ(message_of(outcome), c.message);
  }
}

// Before create both splits report not-initialized even with the right password, after create a
// wrong password wins, and once locked the right password still gets locked.
TEST_F(ShareCommandsTest, SplittingNeedsThePracticeTheUnlockAndThePassword) {
  const std::string centre_key = base64_encode(std::vector<std::uint8_t>(32, 1));
  auto both = [&](std::string_view current) {
    return std::vector<Outcome>{
        core.call("trusted_split", args({{"current", current}})),
        core.call("center_key_split", args({{"current", current}, {"secret", centre_key}}))};
  };
  for (const auto& outcome : both(kPassword)) EXPECT_EQ(code_of(outcome), "not-initialized");
  create();
  for (const auto& outcome : both("nesprávne heslo")) {
    EXPECT_EQ(code_of(outcome), "wrong-password");
  }
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  for (const auto& outcome : both(kPassword)) EXPECT_EQ(code_of(outcome), "locked");
}

TEST_F(ShareCommandsTest, WrongPasswordsOfSplitsCountAgainstTheAttemptLimiter) {
  create();
  // The four free wrong guesses.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(code_of(core.call("trusted_split", args({{"current", "nesprávne heslo"}}))),
              "wrong-password");
  }
  // The fifth wrong guess comes through the other split, so both feed the same limiter.
  Outcome fifth = core.call("center_key_split",
                            args({{"current", "nesprávne heslo"},
                                  {"secret", base64_encode(std::vector<std::uint8_t>(32, 1))}}));
  EXPECT_EQ(code_of(fifth), "wrong-password");
  Outcome refused = core.call("trusted_split", args({{"current", kPassword}}));
  // The right password is now refused without being checked, for the 30-second lock-out.
  EXPECT_EQ(code_of(refused), "wait");
  EXPECT_EQ(message_of(refused), "Príliš veľa nesprávnych pokusov – skúste to znova o 30 s.");
  // After the lock-out ends the same password splits again.
  core.clock().advance(seconds(30));
  EXPECT_EQ(split("trusted_split", args({{"current", kPassword}})).size(), 3u);
}

}  // namespace
}  // namespace talvoris
