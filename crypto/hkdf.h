#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/secret_bytes.h"

namespace talvoris::crypto {

// HKDF-SHA256 (RFC 5869) without a salt, which the RFC defines as a string of
// zeros as long as the hash.
Result<SecretBytes> hkdf_sha256(std::span<const std::uint8_t> input_key, std::string_view info,
                                std::size_t output_size);

}  // namespace talvoris::crypto
