#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "commands/error.h"
#include "crypto/secret_bytes.h"
#include "platform/random.h"

// 2-of-3 Shamir secret sharing of a 32-byte (padded) secret, one random line
// per byte over GF(2^8). An inner share is
//
//   "KSK1" | threshold 2 | fingerprint (8) | x | y (32)
//
// and any two inner shares with distinct x give the secret back.
namespace talvoris::shares {

inline constexpr std::size_t kPaddedSecretSize = 32;
inline constexpr std::size_t kInnerShareSize = 46;
inline constexpr std::size_t kShareCount = 3;

using PaddedSecret = std::span<const std::uint8_t, kPaddedSecretSize>;
using Fingerprint = std::array<std::uint8_t, 8>;

// Tells whether joined shares gave back the secret they were made from.
Fingerprint share_fingerprint(PaddedSecret secret);

// The inner shares for x = 1, 2 and 3. Fails only when the random generator
// does.
Result<std::array<crypto::SecretBytes, kShareCount>> split_padded_secret(PaddedSecret secret,
                                                                        platform::Random& random);

// The share's evaluation point x, if the share is long enough to have one.
std::optional<std::uint8_t> share_point(std::span<const std::uint8_t> inner_share);

// The padded secret from inner shares with distinct x values. None unless
// there are at least two, each is 46 bytes, they agree in magic, threshold
// and fingerprint, and the joined secret has that fingerprint.
std::optional<crypto::SecretBytes> join_inner_shares(
    std::span<const std::span<const std::uint8_t>> inner_shares);

}  // namespace talvoris::shares
