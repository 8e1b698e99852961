/*
 * Test helpers that convert between hex text and bytes through libsodium.
 */
#pragma once

#include <sodium.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvoris::testing {

inline std::vector<std::uint8_t> from_hex(std::string_view hex) {
  std::vector<std::uint8_t> bytes(hex.size() / 2);
  std::size_t length = 0;
  // The input is rejected, and an empty vector returned, when decoding fails or does not use every
  // character, for example with an odd length.
  if (sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length,
                     nullptr) != 0 ||
      length * 2 != hex.size()) {
    return {};
  }
  return bytes;
}

template <typename Bytes>
std::string to_hex(const Bytes& bytes) {
  // The extra byte holds the terminator that sodium_bin2hex writes. pop_back then removes it.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  hex.pop_back();
  return hex;
}

}  // namespace talvoris::testing
