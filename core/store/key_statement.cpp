#include "store/key_statement.h"

#include <sodium.h>

#include <algorithm>
#include <string_view>

namespace talvoris::store {

namespace {
constexpr std::string_view kPrefix = "PRAGMA key = \"x'";
constexpr std::string_view kSuffix = "'\";";
constexpr std::string_view kHexDigits = "0123456789abcdef";
}  // namespace

KeyStatement::KeyStatement(std::span<const std::uint8_t, 32> key) {
  // 16 prefix characters plus 64 digits plus 3 suffix characters make 83, and text_ holds one more
  // for the NUL written last.
  static_assert(kPrefix.size() + 2 * 32 + kSuffix.size() == kLength);
  auto out = text_.begin();
  out = std::copy(kPrefix.begin(), kPrefix.end(), out);
  // Byte 0xf7 becomes 'f' then '7', so the key reads first byte first.
  for (std::uint8_t byte : key) {
    *out++ = kHexDigits[byte >> 4];
    *out++ = kHexDigits[byte & 0x0f];
  }
  out = std::copy(kSuffix.begin(), kSuffix.end(), out);
  *out = '\0';
}

KeyStatement::~KeyStatement() { sodium_memzero(text_.data(), text_.size()); }

}  // namespace talvoris::store
