/*
 * Turns an inner share into text a person can copy and reads such text back. share_text prepends
 * the secret length, appends a two-byte check hashed over the family's label and those bytes,
 * encodes all in Crockford Base32 and groups it behind the prefix. parse_share_text first
 * normalises the typing, then needs the prefix, a decodable body, a matching check and a length
 * the family allows. The check label differs between families, so a share fails the check under
 * the other family even if its prefix were retyped.
 */
#include "shares/share_text.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

#include "shares/crockford_base32.h"

namespace talvoris::shares {
namespace {

constexpr std::size_t kCheckSize = 2;
constexpr std::size_t kGroupSize = 4;

std::array<std::uint8_t, kCheckSize> check_of(const ShareFamily& family,
                                              std::span<const std::uint8_t> bytes) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state,
                            reinterpret_cast<const unsigned char*>(family.check_label.data()),
                            family.check_label.size());
  crypto_hash_sha256_update(&state, bytes.data(), bytes.size());
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  // Only two digest bytes are kept, so a random typo slips through about once in 65536 tries.
  return {digest[0], digest[1]};
}

bool white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Letters a person easily types for a digit that looks like them.
char read_as_digit(char c) {
  // Called after upper-casing, so lower-case i, l and o are covered too.
  if (c == 'I' || c == 'L') return '1';
  if (c == 'O') return '0';
  return c;
}

}  // namespace

bool ShareFamily::allows(std::size_t secret_length) const {
  return std::find(secret_lengths.begin(), secret_lengths.end(), secret_length) !=
         secret_lengths.end();
}

std::string share_text(const ShareFamily& family, std::uint8_t secret_length,
                       std::span<const std::uint8_t> inner_share) {
  crypto::SecretBytes bytes(1 + inner_share.size() + kCheckSize);
  bytes.data()[0] = secret_length;
  std::copy(inner_share.begin(), inner_share.end(), bytes.data() + 1);
  // The check covers the length byte and the inner share, not its own bytes.
  auto check = check_of(family, bytes.span().first(1 + inner_share.size()));
  std::copy(check.begin(), check.end(), bytes.data() + 1 + inner_share.size());

  std::string encoded = crockford_encode(bytes.span());
  std::string text(family.prefix);
  // The last group may be shorter: 79 characters make nineteen groups of four and one of three.
  for (std::size_t at = 0; at < encoded.size(); at += kGroupSize) {
    text += '-';
    text += encoded.substr(at, kGroupSize);
  }
  return text;
}

std::string normalised_share_text(const ShareFamily& family, std::string_view text) {
  std::string normalised;
  normalised.reserve(text.size());
  for (char c : text) {
    if (!white_space(c) && c != '-') normalised.push_back(upper(c));
  }
  // Applied only past the prefix, else the L of "TL" would turn into 1.
  if (std::string_view(normalised).starts_with(family.prefix)) {
    auto digits = normalised.begin() + static_cast<std::ptrdiff_t>(family.prefix.size());
    std::transform(digits, normalised.end(), digits, read_as_digit);
  }
  return normalised;
}

std::optional<ParsedShare> parse_share_text(const ShareFamily& family, std::string_view text) {
  std::string normalised = normalised_share_text(family, text);
  // Text of another family, or with a mistyped prefix, stops here.
  if (!std::string_view(normalised).starts_with(family.prefix)) return std::nullopt;
  auto bytes = crockford_decode(std::string_view(normalised).substr(family.prefix.size()));
  // At least the length byte, one inner byte and the two check bytes are needed, so 3 bytes or
  // fewer give none.
  if (!bytes || bytes->size() <= 1 + kCheckSize) return std::nullopt;

  std::span<const std::uint8_t> body = bytes->span().first(bytes->size() - kCheckSize);
  std::span<const std::uint8_t> check = bytes->span().last(kCheckSize);
  if (!std::ranges::equal(check, check_of(family, body))) return std::nullopt;
  std::uint8_t secret_length = body[0];
  if (!family.allows(secret_length)) return std::nullopt;
  // The inner share's length is not checked here; join_inner_shares rejects any that is not 46
  // bytes.
  return ParsedShare{secret_length, crypto::SecretBytes(body.subspan(1))};
}

}  // namespace talvoris::shares
