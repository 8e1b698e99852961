/*
 * Checks argon2id against known answers, including vectors with more lanes than threads, and
 * checks that a parameter the library rejects comes back with the library's message.
 */
#include "crypto/argon2id.h"

#include <gtest/gtest.h>

#include "crypto/testdata/known_answers.h"
#include "crypto/testing/hex.h"

namespace talvoris::crypto {
namespace {

using testing::from_hex;
using testing::to_hex;

// Includes more lanes than threads, and the parameters of every new password.
TEST(Argon2id, MatchesTheReferenceImplementation) {
  for (const auto& vector : known_answers::kArgon2) {
    Argon2idParams params{vector.memory_kib, vector.iterations, vector.parallelism};
    // Names the lane count in any failure message, so a mismatch points to its vector.
    SCOPED_TRACE(std::to_string(vector.parallelism) + " lanes");
    Result<SecretBytes> key =
        argon2id(known_answers::kArgon2Password, from_hex(vector.salt), params, 32);
    ASSERT_TRUE(key.ok()) << key.error().message;
    EXPECT_EQ(to_hex(key->span()), vector.output);
  }
}

TEST(Argon2id, ALibraryRefusalIsACipherErrorWithTheLibrarysText) {
  // A 4-byte salt is below libargon2's minimum, so argon2_ctx refuses it before hashing.
  std::vector<std::uint8_t> short_salt(4, 0);
  Result<SecretBytes> key = argon2id("password", short_salt, {19456, 2, 1}, 32);
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error(), (Error{"other", "Šifrovanie: Salt is too short"}));
}

}  // namespace
}  // namespace talvoris::crypto
