#include "store/key_statement.h"

#include <gtest/gtest.h>

#include <array>

namespace talvoris::store {
namespace {

TEST(KeyStatement, SpellsTheRawKeyInLowercaseHexFirstByteFirst) {
  std::array<std::uint8_t, 32> key{};
  // Bytes wrap at 256: byte 3 is 0xf0 + 21 = 261, stored as 0x05, so the digits run f0, f7, fe, 05
  // and cover both letters and numbers.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0xf0 + i * 7);
  KeyStatement statement(key);
  EXPECT_STREQ(statement.text(),
               "PRAGMA key = \"x'f0f7fe050c131a21282f363d444b525960676e757c838a91989fa6adb4bbc2c9'\";");
}

}  // namespace
}  // namespace talvoris::store
