/*
 * Checks Base64 against the RFC 4648 vectors, its refusal of malformed input and of bytes above
 * 0x7F, and that base64_decode_public agrees with base64_decode on fixed cases, on random short
 * texts and on valid encodings.
 */
#include "encoding/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace talvoris {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, Rfc4648Vectors) {
  const std::pair<std::string_view, std::string_view> vectors[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(base64_encode(bytes_of(plain)), encoded);
    EXPECT_EQ(base64_decode(encoded), bytes_of(plain)) << encoded;
  }
  // Covers the last two alphabet characters, '+' and '/'.
  EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
}

TEST(Base64, DecodingIsStrict) {
  // Missing or stray padding, whitespace, the URL-safe alphabet, foreign characters and nonzero
  // padding bits.
  for (std::string_view bad : {"Zg", "Zg=", "Zm9v\n", " Zm9v", "Zm9v====", "-_8=", "Zm9v!",
                               "Zh=="}) {
    EXPECT_FALSE(base64_decode(bad)) << bad;
  }
}

TEST(Base64, BytesOutsideAsciiAreRefused) {
  // Found by fuzzing: every byte from 0x80 up decoded as "/".
  for (std::string_view bad : {"QUJ\x80", "QUJ\xff", "\xd1\xaa\xd1\xaa", "Zm\xc3\xa1"}) {
    EXPECT_FALSE(base64_decode(bad)) << bad;
  }
  // '/' is still accepted; only bytes above 0x7F are refused.
  EXPECT_EQ(base64_decode("QUJ/"), (std::vector<std::uint8_t>{0x41, 0x42, 0x7f}));
}

TEST(Base64, PublicDecodingDecodesExactlyWhatStrictDecodingDoes) {
  // Fixed cases cover valid text, each refusal above and padding in the wrong places.
  std::vector<std::string> inputs = {"",     "Zg==",  "Zm8=",     "Zm9v",   "Zm9vYg==", "+/8=",
                                     "Zg",   "Zg=",   "Zm9v\n",   " Zm9v",  "Zm9v====", "-_8=",
                                     "Zh==", "Zm9=",  "====",     "A===",   "=AAA",     "AA=A",
                                     "Z===", "QUJ/",  "QUJ\x80",  "Zm\xc3\xa1", "AAAA====", "AB=="};
  // Random text over the alphabet, padding and a few strangers, in lengths
  // around the multiples of four.
  std::mt19937 random(7);
  constexpr std::string_view kCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/==\n-_\x80";
  // Lengths from 0 to 12 characters around multiples of four, over a mix in which '=' appears
  // twice as often as any other character.
  for (int i = 0; i < 200000; ++i) {
    std::string text(random() % 13, ' ');
    for (char& c : text) c = kCharacters[random() % kCharacters.size()];
    inputs.push_back(text);
  }
  // Valid encodings of 0 to 39 random bytes, so that the two decoders must also agree on real
  // output.
  for (int i = 0; i < 2000; ++i) {
    std::vector<std::uint8_t> bytes(random() % 40);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    inputs.push_back(base64_encode(bytes));
  }
  for (const std::string& text : inputs) {
    // Both the refusals and the decoded bytes must match.
    ASSERT_EQ(base64_decode_public(text), base64_decode(text)) << text;
  }
}

}  // namespace
}  // namespace talvoris
