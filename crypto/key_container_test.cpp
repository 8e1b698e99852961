/*
 * Tests the key container functions against known-answer vectors, tampered containers, the error
 * texts and nonce freshness. ScriptedRandom hands each seal the vector's own 24-byte nonce, so
 * sealing is deterministic and can be compared byte for byte. SystemRandom is used only to show
 * that two seals differ. The helpers below turn an Opened variant into a hex string or an optional
 * failure, so each check is a single EXPECT_EQ.
 */
#include "crypto/key_container.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/testdata/known_answers.h"
#include "crypto/testing/hex.h"
#include "crypto/testing/scripted_random.h"

namespace talvoris::crypto {
namespace {

using testing::from_hex;
using testing::to_hex;

// Decoded bytes are copied over a zero-filled array, so any bytes past the decoded length stay
// zero.
std::array<std::uint8_t, 32> key32(std::string_view hex) {
  std::array<std::uint8_t, 32> key{};
  std::vector<std::uint8_t> bytes = from_hex(hex);
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

// Gives either the plaintext hex or "failed: " with the failure text, so a failed open shows its
// reason when compared with the vector's plaintext.
std::string plaintext_hex(const Opened& opened) {
  const auto* plaintext = std::get_if<SecretBytes>(&opened);
  return plaintext ? to_hex(plaintext->span())
                   : "failed: " + std::string(describe(std::get<OpenFailure>(opened)));
}

// Gives std::nullopt when the container opens, so a case that expects std::nullopt expects
// success.
std::optional<OpenFailure> failure_of(const Opened& opened) {
  if (const auto* failure = std::get_if<OpenFailure>(&opened)) return *failure;
  return std::nullopt;
}

// Aborts when no vector has the name, so a missing vector stops the run instead of handing back a
// reference to nothing.
const known_answers::Container& vector_named(std::string_view name) {
  for (const auto& vector : known_answers::kContainers) {
    if (vector.name == name) return vector;
  }
  std::abort();
}

// Sealing with the vector's nonce must give the independent implementation's
// bytes, and its bytes must open to the plaintext.
TEST(KeyContainer, MatchesTheIndependentImplementation) {
  for (const auto& vector : known_answers::kContainers) {
    SCOPED_TRACE(vector.name);
    auto key = key32(vector.key);
    std::vector<std::uint8_t> plaintext = from_hex(vector.plaintext);
    std::vector<std::uint8_t> sealed = from_hex(vector.sealed);
    // The magic decides which pair of functions is used: KSW1 goes through wrap_key and
    // unwrap_key, and anything else goes through seal_secret and open_sealed_secret.
    bool wrapped_key = vector.magic == "KSW1";

    // Only a 32-byte plaintext fits the fixed-extent span that wrap_key takes. A KSW1 vector of
    // another length is checked only when opening.
    if (wrapped_key && plaintext.size() == 32) {
      testing::ScriptedRandom random;
      // The queued bytes are exactly the nonce the seal draws, so the output must equal
      // vector.sealed.
      random.queue(from_hex(vector.nonce));
      auto made = wrap_key(key, vector.label, std::span<const std::uint8_t, 32>(plaintext), random);
      ASSERT_TRUE(made.ok());
      EXPECT_EQ(to_hex(*made), vector.sealed);
      EXPECT_EQ(plaintext_hex(unwrap_key(key, vector.label, sealed)), vector.plaintext);
    } else if (!wrapped_key) {
      testing::ScriptedRandom random;
      random.queue(from_hex(vector.nonce));
      auto made = seal_secret(key, vector.label, plaintext, random);
      ASSERT_TRUE(made.ok());
      EXPECT_EQ(to_hex(*made), vector.sealed);
      EXPECT_EQ(plaintext_hex(open_sealed_secret(key, vector.label, sealed)), vector.plaintext);
    } else {
      // Authentic, but not a 32-byte key: a format failure, never a wrong key.
      EXPECT_EQ(failure_of(unwrap_key(key, vector.label, sealed)), OpenFailure::unknown_format);
    }
  }
}

// The container is magic at bytes 0 to 3, nonce at bytes 4 to 27, then ciphertext and tag. A
// changed magic byte is a format failure. A change to the nonce, the ciphertext, the tag, the
// label or the key fails authentication and is reported as a wrong key. 43 bytes is one short of
// the smallest container, which is 4 + 24 + 16 with an empty plaintext. The label check comes
// before any look at the bytes.
TEST(KeyContainer, TamperingIsReportedAsFormatOrAsWrongKeyInTheDefinedOrder) {
  const auto& vector = vector_named("wrapped master key");
  const auto key = key32(vector.key);
  const std::vector<std::uint8_t> good = from_hex(vector.sealed);
  auto other_key = key;
  other_key[0] ^= 1;

  struct Case {
    const char* what;
    std::vector<std::uint8_t> container;
    std::string_view label;
    std::array<std::uint8_t, 32> key;
    std::optional<OpenFailure> failure;
  };
  // Copies the good container and flips the lowest bit at one index. at() throws if the index
  // falls outside the container.
  auto changed = [&](std::size_t at) {
    auto bytes = good;
    bytes.at(at) ^= 0x01;
    return bytes;
  };
  const Case cases[] = {
      {"untouched", good, vector.label, key, std::nullopt},
      {"first byte changed", changed(0), vector.label, key, OpenFailure::unknown_format},
      {"last byte changed", changed(good.size() - 1), vector.label, key, OpenFailure::wrong_key},
      {"nonce byte changed", changed(10), vector.label, key, OpenFailure::wrong_key},
      {"ciphertext byte changed", changed(30), vector.label, key, OpenFailure::wrong_key},
      {"other label", good, "talvoris/master/recovery", key, OpenFailure::wrong_key},
      {"other key", good, vector.label, other_key, OpenFailure::wrong_key},
      {"empty label wins over a bad container", changed(0), "", key, OpenFailure::empty_context},
      {"43 bytes",
       {good.begin(), good.begin() + 43},
       vector.label,
       key,
       OpenFailure::unknown_format},
      {"empty", {}, vector.label, key, OpenFailure::unknown_format},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_of(unwrap_key(c.key, c.label, c.container)), c.failure) << c.what;
  }
  // The same bytes under the other magic are another format.
  EXPECT_EQ(failure_of(open_sealed_secret(key, vector.label, good)), OpenFailure::unknown_format);
}

// Each failure becomes code "other" with its English text after the "Šifrovanie: " prefix.
TEST(KeyContainer, FailuresBecomeCipherErrorsWithTheirEnglishTexts) {
  struct Case {
    OpenFailure failure;
    std::string_view message;
  };
  const Case cases[] = {
      {OpenFailure::empty_context, "Šifrovanie: The context must not be empty."},
      {OpenFailure::unknown_format, "Šifrovanie: Unknown or corrupted format."},
      {OpenFailure::wrong_key, "Šifrovanie: Wrong key or corrupted data."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cipher_error(c.failure), (Error{"other", std::string(c.message)}));
  }
}

// Only 24 bytes are queued. The empty-label call must fail without drawing them, because the next
// seal needs all 24. The seal after that finds the queue empty. rfind with position 0 returns 0
// only when the message starts with the prefix.
TEST(KeyContainer, SealingFailsOnlyOnAnEmptyLabelOrABrokenGenerator) {
  std::array<std::uint8_t, 32> key{};
  std::array<std::uint8_t, 32> plaintext{};
  testing::ScriptedRandom random;
  random.queue(std::vector<std::uint8_t>(24, 0));

  auto empty_label = wrap_key(key, "", plaintext, random);
  ASSERT_FALSE(empty_label.ok());
  EXPECT_EQ(empty_label.error().message, "Šifrovanie: The context must not be empty.");

  ASSERT_TRUE(seal_secret(key, "talvoris/db", plaintext, random).ok());
  auto no_random = seal_secret(key, "talvoris/db", plaintext, random);
  ASSERT_FALSE(no_random.ok());
  EXPECT_EQ(no_random.error().message.rfind("Šifrovanie: Random number generator failed: ", 0), 0u);
}

// The key, label and plaintext are the same for both seals, so only the drawn nonce can make the
// two containers differ.
TEST(KeyContainer, EveryContainerGetsAFreshNonce) {
  std::array<std::uint8_t, 32> key{};
  std::array<std::uint8_t, 32> plaintext{};
  platform::SystemRandom random;
  auto first = wrap_key(key, "talvoris/db", plaintext, random);
  auto second = wrap_key(key, "talvoris/db", plaintext, random);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(*first, *second);
}

}  // namespace
}  // namespace talvoris::crypto
