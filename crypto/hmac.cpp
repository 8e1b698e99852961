/*
 * Computes HMAC-SHA256 with libsodium's streaming calls, which take a key of any length, and wipes
 * the state before returning.
 */
#include "crypto/hmac.h"

#include <sodium.h>

namespace talvoris::crypto {

std::array<std::uint8_t, kHmacSha256Size> hmac_sha256(std::span<const std::uint8_t> key,
                                                      std::span<const std::uint8_t> message) {
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, key.data(), key.size());
  crypto_auth_hmacsha256_update(&state, message.data(), message.size());
  std::array<std::uint8_t, kHmacSha256Size> mac{};
  crypto_auth_hmacsha256_final(&state, mac.data());
  // The state holds the key's padded forms.
  sodium_memzero(&state, sizeof state);
  return mac;
}

}  // namespace talvoris::crypto
