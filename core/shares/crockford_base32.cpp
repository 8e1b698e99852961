/*
 * Converts bytes to Crockford Base32 text and back by shifting through a small bit buffer.
 * Encoding emits one character per five bits gathered, and decoding emits one byte per eight. A
 * 256-entry table built at compile time maps each byte to its alphabet value or to -1, so decoding
 * takes only the exact alphabet characters and rejects any fill that encoding would not produce.
 */
#include "shares/crockford_base32.h"

#include <array>

namespace talvoris::shares {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> make_values() {
  std::array<int, 256> values{};
  values.fill(kNotInAlphabet);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  return values;
}

constexpr std::array<int, 256> kValues = make_values();

}  // namespace

std::string crockford_encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  // Rounds up to whole characters: 16 bytes need (128 + 4) / 5 = 26.
  text.reserve((bytes.size() * 8 + 4) / 5);
  unsigned buffer = 0;
  int bits = 0;
  for (std::uint8_t byte : bytes) {
    buffer = (buffer << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      text.push_back(kAlphabet[(buffer >> bits) & 31]);
    }
  }
  // For 16 bytes, 128 mod 5 = 3 bits are left over. They are shifted up by 2, and the low two bits
  // become zero fill.
  if (bits > 0) text.push_back(kAlphabet[(buffer << (5 - bits)) & 31]);
  return text;
}

std::optional<crypto::SecretBytes> crockford_decode(std::string_view text) {
  // Rounds down, so fill bits make no extra byte: 26 characters give 130 / 8 = 16 bytes.
  crypto::SecretBytes bytes(text.size() * 5 / 8);
  std::size_t filled = 0;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value = kValues[static_cast<unsigned char>(c)];
    if (value == kNotInAlphabet) return std::nullopt;
    // At most 7 leftover bits plus 5 new ones are live, so keeping 12 bits loses nothing and stops
    // the buffer from growing with long text.
    buffer = ((buffer << 5) | static_cast<unsigned>(value)) & 0xFFF;
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes.data()[filled++] = static_cast<std::uint8_t>(buffer >> bits);
    }
  }
  // A whole character of fill, or fill bits that are not zero, would let
  // two texts stand for the same bytes.
  if (bits >= 5 || (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return bytes;
}

}  // namespace talvoris::shares
