#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "crypto/secret_bytes.h"

namespace talvoris::crypto {

inline constexpr std::size_t kAesGcmKeySize = 32;
inline constexpr std::size_t kAesGcmNonceSize = 12;
inline constexpr std::size_t kAesGcmTagSize = 16;

// AES-256-GCM with a 12-byte nonce and a 16-byte tag appended to the
// ciphertext, as the web platform's crypto interface produces it.
Result<std::string> aes256gcm_seal(std::span<const std::uint8_t, kAesGcmKeySize> key,
                                   std::span<const std::uint8_t, kAesGcmNonceSize> nonce,
                                   std::span<const std::uint8_t> associated_data,
                                   std::span<const std::uint8_t> plaintext);

// The plaintext, or "cipher_failure" when the tag does not match (or the
// input is shorter than a tag): a wrong key and damage look the same.
Result<SecretBytes> aes256gcm_open(std::span<const std::uint8_t, kAesGcmKeySize> key,
                                   std::span<const std::uint8_t, kAesGcmNonceSize> nonce,
                                   std::span<const std::uint8_t> associated_data,
                                   std::span<const std::uint8_t> sealed);

}  // namespace talvoris::crypto
