#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/secret_bytes.h"

// The printed form of a share. Its bytes are
//
//   secret length (1) | inner share | check (2)
//
// where the check is the start of SHA-256 over the family's check label and
// the bytes before it. The text is the family's prefix and the bytes in
// Crockford Base32, cut into groups of four with hyphens: "TL-XXXX-…-XXX".
namespace talvoris::shares {

// Recovery shares and centre-key shares differ only in these constants, so a
// share of one family never passes as one of the other.
struct ShareFamily {
  std::string_view prefix;
  std::string_view check_label;
  std::span<const std::uint8_t> secret_lengths;

  bool allows(std::size_t secret_length) const;
};

inline constexpr std::array<std::uint8_t, 2> kRecoverySecretLengths = {16, 32};
inline constexpr std::array<std::uint8_t, 1> kCenterKeyLengths = {32};
inline constexpr ShareFamily kRecoveryShares{"TL", "talvoris/share/v1", kRecoverySecretLengths};
inline constexpr ShareFamily kCenterKeyShares{"TC", "talvoris/center-share/v1", kCenterKeyLengths};

std::string share_text(const ShareFamily& family, std::uint8_t secret_length,
                       std::span<const std::uint8_t> inner_share);

struct ParsedShare {
  std::uint8_t secret_length;
  crypto::SecretBytes inner_share;
};

// Reads a share as a person may type it: in any case, with spaces or without
// hyphens, with I or L for 1 and O for 0. None when the prefix, a character,
// the check or the secret length is wrong.
std::optional<ParsedShare> parse_share_text(const ShareFamily& family, std::string_view text);

// The text reduced to what counts: in upper case, without white space or
// hyphens, and after the family's prefix I and L read as 1 and O as 0.
std::string normalised_share_text(const ShareFamily& family, std::string_view text);

}  // namespace talvoris::shares
