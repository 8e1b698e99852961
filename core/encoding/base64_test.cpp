#include "encoding/base64.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
}

TEST(Base64, DecodingIsStrict) {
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
  EXPECT_EQ(base64_decode("QUJ/"), (std::vector<std::uint8_t>{0x41, 0x42, 0x7f}));
}

}  // namespace
}  // namespace talvoris
