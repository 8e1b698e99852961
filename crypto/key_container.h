#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "crypto/secret_bytes.h"

namespace talvoris::crypto {

// The binary container for wrapped keys ("KSW1", exactly 32 bytes inside) and
// sealed secrets ("KSS1", any length):
//
//   magic (4) | nonce (24) | XChaCha20-Poly1305 ciphertext with its tag (n + 16)
//
// The associated data is the magic followed by a context label, so a container
// opens only under the magic and the label it was made with.

using WrappingKeyBytes = std::span<const std::uint8_t, 32>;

// Why a container did not open. Callers need the difference: a wrong key is
// the user's mistake, anything else means the stored data is damaged.
enum class OpenFailure {
  empty_context,   // "The context must not be empty."
  unknown_format,  // "Unknown or corrupted format."
  wrong_key,       // "Wrong key or corrupted data."
};

// The English cipher text of a failure.
std::string_view describe(OpenFailure failure);
// The failure as a cipher error envelope ("Šifrovanie: ...").
Error cipher_error(OpenFailure failure);

// The plaintext, or why the container did not open.
using Opened = std::variant<SecretBytes, OpenFailure>;

// Each seal draws a fresh nonce; it fails only on an empty label or a random
// generator failure.
Result<std::vector<std::uint8_t>> wrap_key(WrappingKeyBytes wrapping_key, std::string_view label,
                                           std::span<const std::uint8_t, 32> key,
                                           platform::Random& random);
Result<std::vector<std::uint8_t>> seal_secret(WrappingKeyBytes wrapping_key, std::string_view label,
                                              std::span<const std::uint8_t> secret,
                                              platform::Random& random);

// On success the plaintext of unwrap_key is exactly 32 bytes.
Opened unwrap_key(WrappingKeyBytes wrapping_key, std::string_view label,
                  std::span<const std::uint8_t> container);
Opened open_sealed_secret(WrappingKeyBytes wrapping_key, std::string_view label,
                          std::span<const std::uint8_t> container);

}  // namespace talvoris::crypto
