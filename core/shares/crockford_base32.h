#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/secret_bytes.h"

// Crockford's Base32 ("0123456789ABCDEFGHJKMNPQRSTVWXYZ"): five bits per
// character, most significant first, the last character filled up with zero
// bits.
namespace talvoris::shares {

std::string crockford_encode(std::span<const std::uint8_t> bytes);

// Takes only characters of the alphabet. The fill bits must be zero and fewer
// than five, so every accepted text is exactly what crockford_encode makes of
// its bytes.
std::optional<crypto::SecretBytes> crockford_decode(std::string_view text);

}  // namespace talvoris::shares
