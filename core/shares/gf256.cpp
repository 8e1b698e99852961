/*
 * Multiplies and divides in GF(2^8) through logarithm and exponent tables built at compile time.
 * The tables come from doubling the generator repeatedly and reducing by the polynomial whenever
 * the value reaches bit 8.
 */
#include "shares/gf256.h"

#include <array>

namespace talvoris::shares::gf256 {
namespace {

struct Tables {
  // Twice the group order, so a sum of two logarithms needs no reduction.
  std::array<std::uint8_t, 510> exp{};
  std::array<std::uint8_t, 256> log{};
};

constexpr Tables make_tables() {
  Tables tables;
  unsigned value = 1;
  // value visits each of the 255 nonzero elements once. log[0] is never set, which is why both
  // functions handle 0 first.
  for (unsigned power = 0; power < 255; ++power) {
    tables.exp[power] = static_cast<std::uint8_t>(value);
    tables.exp[power + 255] = static_cast<std::uint8_t>(value);
    tables.log[value] = static_cast<std::uint8_t>(power);
    value <<= 1;
    if (value & 0x100) value ^= 0x11d;
  }
  return tables;
}

constexpr Tables kTables = make_tables();

}  // namespace

std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
  if (a == 0 || b == 0) return 0;
  // Two logarithms of at most 254 sum to at most 508, which is within exp's 510 entries.
  return kTables.exp[kTables.log[a] + kTables.log[b]];
}

std::uint8_t divide(std::uint8_t dividend, std::uint8_t divisor) {
  if (dividend == 0) return 0;
  // Adding 255 keeps the index positive: it runs from 0 + 255 − 254 = 1 to 254 + 255 − 0 = 509.
  return kTables.exp[kTables.log[dividend] + 255 - kTables.log[divisor]];
}

}  // namespace talvoris::shares::gf256
