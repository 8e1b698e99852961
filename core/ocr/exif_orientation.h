#pragma once

#include <cstdint>
#include <span>

// Phones store a photographed page as the sensor saw it and add a note in the
// JPEG's EXIF data saying how to turn it for viewing. The image library does
// not read that note, and the recogniser reads a page lying on its side as
// noise, so the note is read here.
namespace talvoris::ocr {

// How a picture must be turned or mirrored to be seen upright, as EXIF
// numbers it: 1 as stored, 2 mirrored left to right, 3 turned half round,
// 4 mirrored top to bottom, 5 transposed, 6 turned a quarter clockwise,
// 7 transversed, 8 turned a quarter counter-clockwise.
enum class Orientation : std::uint8_t {
  as_stored = 1,
  mirrored = 2,
  half_turn = 3,
  flipped = 4,
  transposed = 5,
  quarter_clockwise = 6,
  transversed = 7,
  quarter_counter_clockwise = 8,
};

// The orientation a JPEG file declares in its EXIF data; as stored when it
// declares none or the data is malformed.
Orientation jpeg_orientation(std::span<const std::uint8_t> file);

}  // namespace talvoris::ocr
