/*
 * Splits a secret into share texts and joins them back around the Shamir functions, which work on
 * a fixed-size padded secret. Splitting copies the secret to the start of a buffer of
 * kPaddedSecretSize, splits that buffer, and wraps each inner share in text that records the real
 * length. Combining parses every text, checks that the lengths agree, drops repeated points, joins
 * the rest and cuts the result back to the recorded length. If the join fails, the first
 * characters of the texts decide which error is reported.
 */
#include "shares/secret_shares.h"

#include <algorithm>
#include <optional>

#include "commands/vault_errors.h"
#include "shares/shamir.h"

namespace talvoris::shares {
namespace {

// Shares of one secret begin alike: the prefix, the secret length, the magic,
// the threshold and the start of the fingerprint fill the first 13
// characters, whatever the split.
constexpr std::size_t kSameSecretPrefix = 13;

// Compares normalised texts, so differences in case, spaces or dashes do not matter. Every text
// must have the first text's length and its first 13 characters. A first text no longer than that
// prefix proves nothing, so the answer is false. It is only called after at least two distinct
// shares, so front() has an element.
bool likely_other_printing(const ShareFamily& family, std::span<const std::string> texts) {
  std::vector<std::string> normalised;
  for (const auto& text : texts) normalised.push_back(normalised_share_text(family, text));
  const std::string& first = normalised.front();
  if (first.size() <= kSameSecretPrefix) return false;
  return std::all_of(normalised.begin(), normalised.end(), [&first](const std::string& text) {
    return text.size() == first.size() &&
           text.compare(0, kSameSecretPrefix, first, 0, kSameSecretPrefix) == 0;
  });
}

}  // namespace

Result<std::vector<std::string>> split_into_shares(const ShareFamily& family,
                                                   std::span<const std::uint8_t> secret,
                                                   platform::Random& random) {
  if (!family.allows(secret.size())) return vault_error(VaultError::malformed_recovery_key);
  // Every allowed length is split at the same padded size. The real length travels in each text so
  // combine_shares can cut the padding off again.
  crypto::SecretBytes padded(kPaddedSecretSize);
  std::copy(secret.begin(), secret.end(), padded.data());
  auto inner_shares = split_padded_secret(PaddedSecret(padded.data(), kPaddedSecretSize), random);
  if (!inner_shares) return inner_shares.error();

  std::vector<std::string> texts;
  for (const auto& inner_share : *inner_shares) {
    texts.push_back(share_text(family, static_cast<std::uint8_t>(secret.size()), inner_share.span()));
  }
  return texts;
}

Result<crypto::SecretBytes> combine_shares(const ShareFamily& family,
                                           std::span<const std::string> texts) {
  std::vector<ParsedShare> shares;
  for (const auto& text : texts) {
    auto share = parse_share_text(family, text);
    // The first text that does not read ends the combine, even after good ones.
    if (!share) return vault_error(VaultError::share_incomplete);
    shares.push_back(std::move(*share));
  }
  for (const auto& share : shares) {
    // Shares that record different lengths cannot come from one secret, so this is reported
    // without trying to join them.
    if (share.secret_length != shares.front().secret_length) {
      return vault_error(VaultError::shares_of_different_keys);
    }
  }

  // The same share given twice counts once.
  std::vector<std::span<const std::uint8_t>> distinct;
  std::vector<std::optional<std::uint8_t>> points;
  for (const auto& share : shares) {
    auto point = share_point(share.inner_share.span());
    // One share typed twice, for example once with extra spaces, parses to the same point and
    // counts once.
    if (std::find(points.begin(), points.end(), point) != points.end()) continue;
    points.push_back(point);
    distinct.push_back(share.inner_share.span());
  }
  // No texts, one text, or one share repeated all end here.
  if (distinct.size() < 2) return vault_error(VaultError::shares_too_few);

  auto padded = join_inner_shares(distinct);
  if (!padded) {
    return vault_error(likely_other_printing(family, texts)
                           ? VaultError::shares_of_different_printings
                           : VaultError::shares_of_different_keys);
  }
  // Cuts the padded result back to the recorded length, for example 16 bytes from a 16-byte
  // secret.
  padded->resize(shares.front().secret_length);
  return std::move(*padded);
}

Status check_share(const ShareFamily& family, std::string_view text) {
  if (!parse_share_text(family, text)) return vault_error(VaultError::share_incomplete);
  return success();
}

}  // namespace talvoris::shares
