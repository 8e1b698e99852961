#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace talvoris::crypto {

inline constexpr std::size_t kHmacSha256Size = 32;

// HMAC-SHA256 (RFC 2104) of `message` under `key`.
std::array<std::uint8_t, kHmacSha256Size> hmac_sha256(std::span<const std::uint8_t> key,
                                                      std::span<const std::uint8_t> message);

}  // namespace talvoris::crypto
