#include "vault/secret_argument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace talvoris::vault {
namespace {

TEST(SecretArgument, DecodesStrictBase64Only) {
  auto secret = decode_secret("AAECAwQFBgcICQoLDA0ODw==");
  ASSERT_TRUE(secret);
  std::array<std::uint8_t, 16> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  EXPECT_TRUE(std::ranges::equal(secret->span(), expected));

  // Bytes from 0x80 up were read as "/" by the decoder underneath.
  for (std::string_view bad : {"AAECAwQFBgcICQoLDA0O\xffw==", "AAECAwQFBgcICQoLDA0\xc3\xa1w==",
                               "AAECAwQFBgcICQoLDA0ODw", "AAECAwQFBgcICQoLDA0ODw==\n"}) {
    EXPECT_FALSE(decode_secret(bad)) << bad;
  }
}

}  // namespace
}  // namespace talvoris::vault
