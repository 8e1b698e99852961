/*
 * Tests SecretBytes moves, resize zeroing, random_secret, constant_time_equal, and Key32's adopt,
 * random and equality. ScriptedRandom supplies fixed bytes, and once its queue runs dry it stands
 * in for a failing generator.
 */
#include "crypto/secret_bytes.h"

#include <gtest/gtest.h>

#include <vector>

#include "crypto/keys.h"
#include "crypto/testing/scripted_random.h"

namespace talvoris::crypto {
namespace {

// Copies the live bytes into a vector so that EXPECT_EQ can compare and print them.
std::vector<std::uint8_t> contents(const SecretBytes& secret) {
  return {secret.span().begin(), secret.span().end()};
}

TEST(SecretBytes, MovingLeavesNothingBehindInTheSource) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
  SecretBytes source(bytes);
  SecretBytes moved(std::move(source));
  EXPECT_EQ(contents(moved), bytes);
  EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): the point of the test
  EXPECT_EQ(source.data(), nullptr);

  SecretBytes assigned(std::vector<std::uint8_t>{9, 9});
  assigned = std::move(moved);
  EXPECT_EQ(contents(assigned), bytes);
  EXPECT_EQ(moved.data(), nullptr);  // NOLINT(bugprone-use-after-move)
}

// The buffer shrinks from 6 to 2 and grows back to 6 in the same storage, which the pointer check
// shows. The four trailing zeros prove the cut-off bytes were erased. Growing to 9 goes past
// capacity, and the new bytes are zero too.
TEST(SecretBytes, ResizeZeroesWhatItCutsOffAndWhatItAdds) {
  SecretBytes secret(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6});
  const std::uint8_t* storage = secret.data();

  secret.resize(2);
  EXPECT_EQ(contents(secret), (std::vector<std::uint8_t>{1, 2}));
  // Growing back within the old capacity reuses the storage: the cut-off
  // bytes must not come back.
  secret.resize(6);
  EXPECT_EQ(secret.data(), storage);
  EXPECT_EQ(contents(secret), (std::vector<std::uint8_t>{1, 2, 0, 0, 0, 0}));

  secret.resize(9);
  EXPECT_EQ(contents(secret), (std::vector<std::uint8_t>{1, 2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SecretBytes, RandomSecretTakesTheGeneratorsBytesOrItsFailure) {
  testing::ScriptedRandom random;
  const std::vector<std::uint8_t> bytes = {7, 6, 5};
  random.queue(bytes);
  Result<SecretBytes> secret = random_secret(random, 3);
  ASSERT_TRUE(secret.ok());
  EXPECT_EQ(contents(*secret), bytes);

  // The first call used all three queued bytes, so this call fails like a broken generator.
  Result<SecretBytes> failed = random_secret(random, 1);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().code, "other");
  EXPECT_EQ(failed.error().message.rfind("Šifrovanie: Random number generator failed: ", 0), 0u);
}

TEST(SecretBytes, ConstantTimeEqualComparesLengthAndEveryByte) {
  struct Case {
    std::vector<std::uint8_t> a, b;
    bool equal;
  };
  const Case cases[] = {
      {{}, {}, true},
      {{1, 2, 3}, {1, 2, 3}, true},
      {{1, 2, 3}, {1, 2, 4}, false},
      {{1, 2, 3}, {0, 2, 3}, false},
      {{1, 2, 3}, {1, 2}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(constant_time_equal(c.a, c.b), c.equal);
}

// Sizes 0, 16, 31 and 33 are rejected. The random key differs from the zero key only in its last
// byte, so the inequality shows that comparison reaches the final byte.
TEST(Key32, AdoptsExactlyThirtyTwoBytes) {
  for (std::size_t size : {0u, 16u, 31u, 33u}) {
    EXPECT_FALSE(MasterKey::adopt(SecretBytes(size)).has_value()) << size;
  }
  std::optional<MasterKey> key = MasterKey::adopt(SecretBytes(32));
  ASSERT_TRUE(key.has_value());

  testing::ScriptedRandom random;
  std::vector<std::uint8_t> other(32, 0);
  other[31] = 1;
  random.queue(other);
  Result<MasterKey> random_key = MasterKey::random(random);
  ASSERT_TRUE(random_key.ok());
  EXPECT_FALSE(*key == *random_key);
  EXPECT_TRUE(*key == *MasterKey::adopt(SecretBytes(32)));
}

}  // namespace
}  // namespace talvoris::crypto
