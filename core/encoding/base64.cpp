/*
 * Encodes and strictly decodes standard padded Base64. base64_encode and base64_decode use
 * libsodium's original variant, and the decoder checks the alphabet first. base64_decode_public
 * decodes through a 256-entry table and a bit accumulator, refusing whatever the strict decoder
 * refuses.
 */
#include "encoding/base64.h"

#include <sodium.h>

#include <algorithm>
#include <array>

namespace talvoris {

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  // The length libsodium gives counts its terminating NUL, so 2 bytes need 5 places: four
  // characters and the NUL.
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the terminating NUL libsodium writes
  return text;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  if (!in_base64_alphabet(text)) return std::nullopt;
  // Room for three bytes per four characters plus slack, e.g. 9 for 8 characters; the buffer is
  // cut to the decoded length afterwards.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // With no ignore set, no character is skipped. The end check refuses input that libsodium
  // stopped reading before its last character.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

namespace {

constexpr std::uint8_t kNotBase64 = 0xFF;

// Built at compile time. Every byte outside the 64 characters, '=' and 0x80 to 0xFF included, maps
// to kNotBase64.
constexpr std::array<std::uint8_t, 256> kSextets = [] {
  std::array<std::uint8_t, 256> sextets{};
  sextets.fill(kNotBase64);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    sextets[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return sextets;
}();

}  // namespace

std::optional<std::vector<std::uint8_t>> base64_decode_public(std::string_view text) {
  // Padding makes every valid text a multiple of four long; an empty text decodes to no bytes.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // Only trailing '=' count as padding; an '=' anywhere else reaches the table and is refused.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::size_t characters = text.size() - padding;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(characters / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int held = 0;
  for (std::size_t i = 0; i < characters; ++i) {
    std::uint8_t sextet = kSextets[static_cast<unsigned char>(text[i])];
    if (sextet == kNotBase64) return std::nullopt;
    // Each character adds 6 bits, and once 8 are held the top byte goes out. For "Zg==", Z is 25
    // and g is 32: 25 << 6 | 32 = 1632, and 1632 >> 4 = 102, 'f', leaving 0. For "Zh==" the
    // leftover is 1, which is refused.
    bits = bits << 6 | sextet;
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> held));
      bits &= (1U << held) - 1;
    }
  }
  // What the padding stands in for must be zero bits, as in the canonical form.
  if (bits != 0) return std::nullopt;
  return bytes;
}

// '=' is allowed anywhere here; whether it sits in the right place is left to the decoder.
bool in_base64_alphabet(std::string_view text) {
  return std::ranges::all_of(text, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '/' || c == '=';
  });
}

}  // namespace talvoris
