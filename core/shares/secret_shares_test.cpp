/*
 * Checks share texts against known answers and against the ways people type them. ScriptedRandom
 * replays the slopes from known_answers, so a split reproduces the expected texts exactly;
 * SystemRandom is used where any fresh split will do. The helpers reduce a combine to its hex
 * result or its error message, so each case compares one string. The message constants are the
 * exact texts that combine_shares and check_share return for each failure.
 */
#include "shares/secret_shares.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "crypto/testing/hex.h"
#include "crypto/testing/scripted_random.h"
#include "platform/random.h"
#include "shares/shamir.h"
#include "shares/testdata/known_answers.h"

namespace talvoris::shares {
namespace {

using talvoris::testing::from_hex;
using talvoris::testing::to_hex;
namespace vectors = known_answers;

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The family is chosen by the first share's prefix: "TC" means the centre-key shares, and anything
// else means the recovery shares.
const ShareFamily& family_of(const vectors::Split& split) {
  return split.shares[0].starts_with("TC") ? kCenterKeyShares : kRecoveryShares;
}

std::vector<std::string> split_of(const vectors::Split& split) {
  return {split.shares.begin(), split.shares.end()};
}

std::string combined_hex(const ShareFamily& family, std::vector<std::string> texts) {
  auto secret = combine_shares(family, texts);
  // A failure still gives a string, prefixed so a mismatch with the expected hex shows the reason.
  return secret ? to_hex(secret->span()) : "error: " + secret.error().message;
}

std::string error_of(const ShareFamily& family, std::vector<std::string> texts) {
  auto secret = combine_shares(family, texts);
  return secret ? "ok" : secret.error().message;
}

const std::string kIncomplete = "Časť kľúča je neúplná alebo s preklepom – skontrolujte ju.";
const std::string kTooFew = "Treba aspoň dve rôzne časti.";
const std::string kOtherKey = "Časti nepatria k sebe (sú z iného kľúča).";
const std::string kOtherPrinting =
    "Časti sú pravdepodobne z rôznych tlačí – použite dve časti z tej istej sady (rovnaký dátum "
    "na liste).";

TEST(SharesKnownAnswers, TheFingerprintOfBytes00To0f) {
  std::array<std::uint8_t, 32> padded{};
  for (std::uint8_t i = 0; i < 16; ++i) padded[i] = i;
  // The padded input is sixteen counting bytes followed by sixteen zero bytes. Checking the vector
  // file's constant too keeps the file and the code in step.
  EXPECT_EQ(to_hex(share_fingerprint(padded)), "ffbfd8709fb1971b");
  EXPECT_EQ(vectors::kFingerprintOf00To0f, "ffbfd8709fb1971b");
}

TEST(SharesKnownAnswers, SplitsGiveTheIndependentCodesTexts) {
  for (const auto& split : vectors::kSplits) {
    SCOPED_TRACE(split.name);
    talvoris::testing::ScriptedRandom random;
    // The scripted random returns these slopes in place of fresh random lines, which makes the
    // texts fixed.
    random.queue(from_hex(split.slopes));
    auto texts = split_into_shares(family_of(split), from_hex(split.secret), random);
    ASSERT_TRUE(texts.ok()) << texts.error().message;
    EXPECT_EQ(*texts, split_of(split));
    // Each text has the same length, prefix and dashes included, whatever the secret's length.
    for (const auto& text : *texts) EXPECT_EQ(text.size(), 101u);
  }
}

TEST(Shares, AnyTwoOrAllThreeGiveTheSecretBackAtItsOwnLength) {
  for (const auto& split : vectors::kSplits) {
    SCOPED_TRACE(split.name);
    auto [a, b, c] = split.shares;
    // The pair {c, a} also checks that the order of the texts does not matter.
    for (const auto& texts : std::vector<std::vector<std::string>>{
             {std::string(a), std::string(b)}, {std::string(c), std::string(a)},
             {std::string(b), std::string(c)}, {std::string(a), std::string(b), std::string(c)}}) {
      EXPECT_EQ(combined_hex(family_of(split), texts), split.secret);
    }
  }
}

TEST(Shares, SharesAreReadAsPeopleTypeThem) {
  const auto& split = vectors::kSplits[0];
  std::string first(split.shares[0]);
  std::string second(split.shares[1]);
  std::string lower = first;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  std::string spaced = second;
  std::replace(spaced.begin(), spaced.end(), '-', ' ');
  std::string run_together = second;
  std::erase(run_together, '-');
  std::string misread = first;  // O for 0, I and L for 1, wherever 0 and 1 stand
  // The loop starts past the two-letter prefix and its dash, so only the coded characters change.
  // Ones are replaced with 'l' and 'I' in turn (n = 0 gives 'l', n = 1 gives 'I'), so both
  // misreadings occur.
  for (std::size_t at = 3, n = 0; at < misread.size(); ++at) {
    if (misread[at] == '0') misread[at] = 'O';
    if (misread[at] == '1') misread[at] = (n++ % 2) ? 'I' : 'l';
  }
  // Ensures the share holds a 0 or a 1, so the misreading is actually tried.
  ASSERT_NE(misread, first);

  // Each pair mixes two kinds of typing: case, spaces or no dashes, surrounding white space, and
  // misread letters.
  for (const auto& [one, two] : std::vector<std::pair<std::string, std::string>>{
           {lower, spaced}, {"  " + misread + "\n", run_together}, {misread, "\t" + spaced}}) {
    EXPECT_EQ(check_share(kRecoveryShares, one).ok(), true) << one;
    EXPECT_EQ(combined_hex(kRecoveryShares, {one, two}), split.secret) << one << " + " << two;
  }
}

TEST(Shares, EveryChangedCharacterIsCaught) {
  for (const auto& split : vectors::kSplits) {
    const std::string share(split.shares[1]);
    std::size_t characters = 0;
    // Every coded character is replaced in turn by each of the other 31 alphabet characters, and
    // check_share must reject every result.
    for (std::size_t at = 3; at < share.size(); ++at) {
      if (share[at] == '-') continue;
      ++characters;
      for (char replacement : kAlphabet) {
        if (replacement == share[at]) continue;
        std::string changed = share;
        changed[at] = replacement;
        EXPECT_FALSE(check_share(family_of(split), changed).ok()) << changed;
      }
    }
    // 79 coded characters follow the prefix once the dashes are skipped.
    EXPECT_EQ(characters, 79u);
  }
}

TEST(Shares, BrokenTextsAreIncomplete) {
  const std::string share(vectors::kSplits[0].shares[0]);
  const std::string centre(vectors::kSplits[2].shares[0]);
  // Every malformed text fails with the same "share" error. A share from the other family fails
  // too, because its prefix does not match.
  const std::string cases[] = {
      "",
      "TL",
      "TL-",
      share.substr(0, share.size() - 1),  // a character missing
      share + "0",                        // a character too many
      share.substr(0, 50) + "U" + share.substr(51),  // not in the alphabet
      share.substr(0, 50) + "č" + share.substr(51),
      "TC" + share.substr(2),             // the other family's prefix
      "XL" + share.substr(2),
      centre,                             // a centre-key share
  };
  for (const auto& text : cases) {
    auto checked = check_share(kRecoveryShares, text);
    ASSERT_FALSE(checked.ok()) << text;
    EXPECT_EQ(checked.error(), (Error{"share", kIncomplete})) << text;
  }
  EXPECT_FALSE(check_share(kCenterKeyShares, share).ok());
  EXPECT_TRUE(check_share(kCenterKeyShares, centre).ok());
}

TEST(Shares, CombiningTellsWhySharesDoNotFit) {
  const auto& short_split = vectors::kSplits[0];
  const auto& long_split = vectors::kSplits[1];
  std::string a1(short_split.shares[0]), a2(short_split.shares[1]);

  // Another split of the same secret: same start, new lines.
  platform::SystemRandom random;
  // A second split of the same secret keeps the first 13 characters but draws new lines. The join
  // fails, and the shared start makes it read as another printing.
  auto again = split_into_shares(kRecoveryShares, from_hex(short_split.secret), random);
  ASSERT_TRUE(again.ok());
  // Another secret of the same length.
  auto other = split_into_shares(kRecoveryShares, std::vector<std::uint8_t>(16, 0xA5), random);
  ASSERT_TRUE(other.ok());

  struct Case {
    std::string name;
    std::vector<std::string> texts;
    std::string message;
  };
  const Case cases[] = {
      {"one share", {a1}, kTooFew},
      {"no share", {}, kTooFew},
      {"one share twice", {a1, a1}, kTooFew},
      {"one share twice, typed differently", {a1, " " + a1 + " "}, kTooFew},
      {"another printing", {a1, (*again)[1]}, kOtherPrinting},
      {"another secret", {a1, (*other)[1]}, kOtherKey},
      {"another length", {a1, std::string(long_split.shares[1])}, kOtherKey},
      {"a broken share after good ones", {a1, a2, a2.substr(1)}, kIncomplete},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(kRecoveryShares, c.texts), c.message) << c.name;
}

TEST(Shares, SecretsOfOtherLengthsAreNotSplit) {
  platform::SystemRandom random;
  const std::pair<const ShareFamily*, std::size_t> cases[] = {
      {&kRecoveryShares, 15}, {&kRecoveryShares, 24}, {&kRecoveryShares, 33},
      {&kCenterKeyShares, 16}, {&kCenterKeyShares, 31},
  };
  // Every rejected length, in either family, gives the same "wrong-recovery" error.
  for (const auto& [family, length] : cases) {
    auto texts = split_into_shares(*family, std::vector<std::uint8_t>(length, 1), random);
    ASSERT_FALSE(texts.ok()) << length;
    EXPECT_EQ(texts.error(),
              (Error{"wrong-recovery", "Neplatný obnovovací kľúč (čakáme 12 alebo 24 slov)."}));
  }
}

}  // namespace
}  // namespace talvoris::shares
