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

}  // namespace talvoris
