/*
 * Splits a 32-byte secret into three 2-of-3 Shamir shares and joins two or three of them back.
 * Splitting draws one random slope per byte and stores y = slope·x + secret in GF(2^8) for x = 1,
 * 2 and 3, behind a header of magic, threshold and a fingerprint of the secret. Joining requires
 * equal headers and distinct x values, interpolates at x = 0, and returns the result only if its
 * fingerprint matches the one in the header. Both sides use share_fingerprint, so its label and
 * truncation must not change or existing shares stop joining.
 */
#include "shares/shamir.h"

#include <sodium.h>

#include <algorithm>
#include <string_view>

#include "shares/gf256.h"

namespace talvoris::shares {
namespace {

// Hashed ahead of the secret so the fingerprint is specific to these shares; changing it makes
// every earlier share fail the final check in join_inner_shares.
constexpr std::string_view kFingerprintLabel = "talvoris-keys/shamir/v1";
constexpr std::array<std::uint8_t, 4> kMagic = {'K', 'S', 'K', '1'};
// A line has two unknowns, so two points fix it; joining never reads this byte except as part of
// the compared header.
constexpr std::uint8_t kThreshold = 2;

// Offsets inside an inner share.
constexpr std::size_t kThresholdAt = 4;
constexpr std::size_t kFingerprintAt = 5;
constexpr std::size_t kXAt = 13;
constexpr std::size_t kYAt = 14;
// 14 header bytes plus 32 y bytes give the 46-byte inner share.
static_assert(kYAt + kPaddedSecretSize == kInnerShareSize);

using ShareView = std::span<const std::uint8_t>;

// Everything before x: the same in every share of one split.
ShareView header_of(ShareView share) { return share.first(kXAt); }

}  // namespace

// SHA-256 over the label and then the secret, cut to its first 8 bytes.
Fingerprint share_fingerprint(PaddedSecret secret) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(kFingerprintLabel.data()),
                            kFingerprintLabel.size());
  crypto_hash_sha256_update(&state, secret.data(), secret.size());
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  Fingerprint fingerprint{};
  std::copy_n(digest.begin(), fingerprint.size(), fingerprint.begin());
  return fingerprint;
}

std::optional<std::uint8_t> share_point(ShareView inner_share) {
  // Index 13 needs at least 14 bytes, so a share no longer than the header before x gives none.
  if (inner_share.size() <= kXAt) return std::nullopt;
  return inner_share[kXAt];
}

Result<std::array<crypto::SecretBytes, kShareCount>> split_padded_secret(PaddedSecret secret,
                                                                        platform::Random& random) {
  // One slope per secret byte; together with any single share the slopes would give the secret
  // away, hence secret bytes.
  auto slopes = crypto::random_secret(random, kPaddedSecretSize);
  if (!slopes) return slopes.error();
  Fingerprint fingerprint = share_fingerprint(secret);

  std::array<crypto::SecretBytes, kShareCount> shares;
  for (std::size_t i = 0; i < kShareCount; ++i) {
    crypto::SecretBytes share(kInnerShareSize);
    std::copy(kMagic.begin(), kMagic.end(), share.data());
    share.data()[kThresholdAt] = kThreshold;
    std::copy(fingerprint.begin(), fingerprint.end(), share.data() + kFingerprintAt);
    // x runs 1 to 3 and is never 0, since the value at 0 is the secret itself.
    auto x = static_cast<std::uint8_t>(i + 1);
    share.data()[kXAt] = x;
    for (std::size_t byte = 0; byte < kPaddedSecretSize; ++byte) {
      // For slope 0x03, secret byte 0x10 and x = 1, multiply gives 0x03 and y is 0x03 XOR 0x10 =
      // 0x13.
      share.data()[kYAt + byte] = gf256::multiply(slopes->data()[byte], x) ^ secret[byte];
    }
    shares[i] = std::move(share);
  }
  return shares;
}

std::optional<crypto::SecretBytes> join_inner_shares(std::span<const ShareView> inner_shares) {
  // A single point cannot fix a line.
  if (inner_shares.size() < 2) return std::nullopt;
  for (ShareView share : inner_shares) {
    // Comparing each header with the first rejects shares from different splits early; the size
    // check also keeps the indexing below in bounds.
    if (share.size() != kInnerShareSize ||
        !std::ranges::equal(header_of(share), header_of(inner_shares[0]))) {
      return std::nullopt;
    }
  }
  for (std::size_t i = 0; i < inner_shares.size(); ++i) {
    for (std::size_t j = i + 1; j < inner_shares.size(); ++j) {
      // Equal x values would make xj ^ xi zero, the divisor in the weight below.
      if (inner_shares[i][kXAt] == inner_shares[j][kXAt]) return std::nullopt;
    }
  }

  // Lagrange interpolation at x = 0: each share's y weighted by the product of
  // x_j / (x_j - x_i) over the other shares, subtraction being XOR.
  crypto::SecretBytes secret(kPaddedSecretSize);
  for (std::size_t i = 0; i < inner_shares.size(); ++i) {
    std::uint8_t xi = inner_shares[i][kXAt];
    std::uint8_t weight = 1;
    for (std::size_t j = 0; j < inner_shares.size(); ++j) {
      if (j == i) continue;
      std::uint8_t xj = inner_shares[j][kXAt];
      // With x values 1 and 2, share 1 gets weight 2/3 and share 2 gets 1/3, 3 being 1 XOR 2 and
      // division taken in the field.
      weight = gf256::multiply(weight, gf256::divide(xj, xj ^ xi));
    }
    for (std::size_t byte = 0; byte < kPaddedSecretSize; ++byte) {
      // Field addition is XOR, so each share's weighted y bytes are added into the secret in turn.
      secret.data()[byte] ^= gf256::multiply(weight, inner_shares[i][kYAt + byte]);
    }
  }

  Fingerprint expected{};
  std::copy_n(inner_shares[0].begin() + kFingerprintAt, expected.size(), expected.begin());
  // Equal headers do not prove the y bytes are intact; an altered y gives another secret whose
  // fingerprint no longer matches, so a wrong secret is never returned.
  if (share_fingerprint(PaddedSecret(secret.data(), kPaddedSecretSize)) != expected) {
    return std::nullopt;
  }
  return secret;
}

}  // namespace talvoris::shares
