#pragma once

#include <cstdint>

// Arithmetic in GF(2^8) with the reduction polynomial x^8 + x^4 + x^3 + x^2 + 1
// (0x11d) and generator 2. Addition and subtraction are both XOR.
namespace talvoris::shares::gf256 {

std::uint8_t multiply(std::uint8_t a, std::uint8_t b);

// `divisor` must not be 0.
std::uint8_t divide(std::uint8_t dividend, std::uint8_t divisor);

}  // namespace talvoris::shares::gf256
