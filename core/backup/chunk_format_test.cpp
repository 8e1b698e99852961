/*
 * Checks the chunk format against known answers and against damage. For each known vector, the
 * keys derived from its secret must give the expected name for the plaintext. Sealing with the
 * vector's nonce queued must give the expected blob byte for byte, and opening that blob must
 * return the plaintext. A second test spoils one valid chunk in ten ways and expects each attempt
 * to be refused with one and the same damaged-chunk error. A third test expects derivation to
 * refuse secrets of the listed lengths.
 */
#include "backup/chunk_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backup/backup_messages.h"
#include "backup/testdata/known_answers.h"
#include "commands/error_codes.h"
#include "crypto/testing/hex.h"
#include "crypto/testing/scripted_random.h"

namespace talvoris::backup {
namespace {

using testing::from_hex;
using testing::to_hex;

// Views the string's characters as bytes without copying, so the span is only usable while `text`
// lives unchanged.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Copies the bytes into a std::string so single bytes can be flipped or cut off by index.
std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// `.value()` on a failed derivation ends the test, so every secret passed here must be one that
// derives.
ChunkKeys keys_for(std::string_view secret_hex) { return ChunkKeys::derive(from_hex(secret_hex)).value(); }

TEST(ChunkFormat, MatchesIndependentlyComputedChunks) {
  for (const auto& vector : known_answers::kChunks) {
    SCOPED_TRACE(vector.name);
    ChunkKeys keys = keys_for(vector.secret);
    auto plaintext = from_hex(vector.plaintext);
    EXPECT_EQ(keys.name_of(plaintext), vector.name);

    testing::ScriptedRandom random;
    // The expected blob depends on the nonce, so the queued nonce is what lets the sealed bytes be
    // compared exactly.
    random.queue(from_hex(vector.nonce));
    auto blob = keys.seal(vector.name, plaintext, random);
    ASSERT_TRUE(blob.ok());
    EXPECT_EQ(to_hex(bytes_of(*blob)), vector.blob);

    // Opens the expected blob rather than the one just sealed, so opening is checked apart from
    // sealing.
    auto opened = keys.open(vector.name, from_hex(vector.blob));
    ASSERT_TRUE(opened.ok());
    // Compared as hex so that a mismatch prints readable bytes.
    EXPECT_EQ(to_hex(opened->span()), to_hex(plaintext));
  }
}

TEST(ChunkFormat, RefusesEveryDamagedOrForeignChunk) {
  const auto& vector = known_answers::kChunks[1];  // 37 bytes under the 24-word secret
  // A vector under the other secret, whose keys must not open this chunk.
  const auto& twelve_word = known_answers::kChunks[4];
  const std::string blob = text_of(from_hex(vector.blob));
  ChunkKeys keys = keys_for(vector.secret);
  // A valid chunk name that belongs to different plaintext.
  const std::string other_name = std::string(known_answers::kChunks[2].name);

  // Sealed under a name that is not the keyed hash of its plaintext: it
  // decrypts, and only the name check can tell.
  testing::ScriptedRandom random;
  random.queue(from_hex(vector.nonce));
  // `.value()` requires sealing under a foreign name to succeed; only opening is expected to catch
  // it.
  const std::string misnamed = keys.seal(other_name, from_hex(vector.plaintext), random).value();

  // Toggles the lowest bit of one byte and keeps the length, so only the content check can notice
  // the change.
  auto flipped = [&](std::size_t at) {
    std::string copy = blob;
    copy[at] = static_cast<char>(copy[at] ^ 0x01);
    return copy;
  };
  // `keys` is a factory so that one case can open with keys from a different secret.
  struct Case {
    const char* what;
    std::string name;
    std::string blob;
    std::function<ChunkKeys()> keys;
  };
  auto same_keys = [&] { return keys_for(vector.secret); };
  // Each case differs from a blob that opens by one change only. The "not a chunk name" case keeps
  // the name's length but drops its first character and ends it in 'G'. The 31-byte case cuts the
  // blob below its fixed frame.
  const Case cases[] = {
      {"magic", std::string(vector.name), flipped(0), same_keys},
      {"nonce", std::string(vector.name), flipped(9), same_keys},
      {"ciphertext", std::string(vector.name), flipped(20), same_keys},
      {"tag", std::string(vector.name), flipped(blob.size() - 1), same_keys},
      {"cut short", std::string(vector.name), blob.substr(0, blob.size() - 1), same_keys},
      {"shorter than the frame", std::string(vector.name), blob.substr(0, 31), same_keys},
      {"under another name", other_name, blob, same_keys},
      {"not a chunk name", std::string(vector.name).substr(1) + "G", blob, same_keys},
      {"sealed under a name that does not match", other_name, misnamed, same_keys},
      {"the 12-word secret's keys", std::string(vector.name), blob,
       [&] { return keys_for(twelve_word.secret); }},
  };
  for (const auto& c : cases) {
    // The keys are built anew for each case.
    auto opened = c.keys().open(c.name, bytes_of(c.blob));
    ASSERT_FALSE(opened.ok()) << c.what;
    // Every refusal must carry the same code and message, so a caller cannot tell which check
    // failed.
    EXPECT_EQ(opened.error(), (Error{code::backup, std::string(message::kChunkDamaged)})) << c.what;
  }
}

TEST(ChunkFormat, TakesOnlyTwelveOrTwentyFourWordSecrets) {
  // The sizes sit just either side of 16 and 32 bytes, with empty and 64 added.
  for (std::size_t size : {0, 15, 17, 31, 33, 64}) {
    // The fill value does not matter; only the length is under test.
    auto keys = ChunkKeys::derive(std::vector<std::uint8_t>(size, 7));
    ASSERT_FALSE(keys.ok()) << size;
    EXPECT_EQ(keys.error().message, message::kRecoverySecretLength);
  }
}

}  // namespace
}  // namespace talvoris::backup
