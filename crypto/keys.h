#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "crypto/secret_bytes.h"

namespace talvoris::crypto {

// A 32-byte key whose type says what it is for, so a database key cannot be
// passed where the master key is expected. It lives in SecretBytes and is
// zeroed with it.
template <typename Purpose>
class Key32 {
 public:
  static constexpr std::size_t kSize = 32;

  // Takes over `bytes` when they are exactly 32 long.
  static std::optional<Key32> adopt(SecretBytes bytes) {
    if (bytes.size() != kSize) return std::nullopt;
    return Key32(std::move(bytes));
  }

  static Result<Key32> random(platform::Random& random) {
    Result<SecretBytes> bytes = random_secret(random, kSize);
    if (!bytes) return std::move(bytes).take_error();
    return Key32(std::move(bytes).value());
  }

  std::span<const std::uint8_t, kSize> bytes() const {
    return std::span<const std::uint8_t, kSize>(bytes_.data(), kSize);
  }

  friend bool operator==(const Key32& a, const Key32& b) {
    return constant_time_equal(a.bytes(), b.bytes());
  }

 private:
  explicit Key32(SecretBytes bytes) : bytes_(std::move(bytes)) {}

  SecretBytes bytes_;
};

// The one random key of a practice; every other key is wrapped under it or
// derived from it.
using MasterKey = Key32<struct MasterKeyPurpose>;
// The raw key of the encrypted database.
using DatabaseKey = Key32<struct DatabaseKeyPurpose>;
// A key derived from something the user has (password, recovery secret,
// device) that only wraps the master key and is never stored.
using WrappingKey = Key32<struct WrappingKeyPurpose>;

}  // namespace talvoris::crypto
