#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvoris {

// Standard Base64 (RFC 4648 alphabet, with padding). Decoding is strict:
// no whitespace, no missing padding, no other alphabet.
std::string base64_encode(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// The same strict decoding for text that holds nothing secret (sealed
// records, wrapped keys), by table: several times faster, but its time
// depends on the characters, which base64_decode's does not.
std::optional<std::vector<std::uint8_t>> base64_decode_public(std::string_view text);

// Whether every character is one of standard Base64's, padding included.
// libsodium's decoder reads every byte from 0x80 up as "/", so whoever decodes
// with it checks this first.
bool in_base64_alphabet(std::string_view text);

}  // namespace talvoris
