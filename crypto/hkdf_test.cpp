/*
 * Compares HKDF-SHA256 output with known answers.
 */
#include "crypto/hkdf.h"

#include <gtest/gtest.h>

#include "crypto/testdata/known_answers.h"
#include "crypto/testing/hex.h"

namespace talvoris::crypto {
namespace {

using testing::from_hex;
using testing::to_hex;

TEST(HkdfSha256, MatchesAnIndependentImplementation) {
  for (const auto& vector : known_answers::kHkdf) {
    SCOPED_TRACE(vector.info);
    Result<SecretBytes> key =
        hkdf_sha256(from_hex(vector.input_key), vector.info, vector.output.size() / 2);
    ASSERT_TRUE(key.ok()) << key.error().message;
    EXPECT_EQ(to_hex(key->span()), vector.output);
  }
}

}  // namespace
}  // namespace talvoris::crypto
