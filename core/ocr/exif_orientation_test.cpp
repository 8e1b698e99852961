/*
 * Builds JPEG files byte by byte, from the start marker, a JFIF segment, an EXIF segment and a
 * short scan, and checks that jpeg_orientation reads all eight orientation values in both byte
 * orders. It also checks that every malformed or misplaced variant reads as stored. The helpers
 * compose: exif_block makes the TIFF block, exif_segment wraps it with the EXIF header, and
 * segment adds a marker and a length.
 */
#include "ocr/exif_orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoris::ocr {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes width bytes, most significant first, so (42, 2) gives 00 2a.
Bytes big_endian(std::uint32_t value, int width) {
  Bytes out;
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
  return out;
}

Bytes little_endian(std::uint32_t value, int width) {
  Bytes out = big_endian(value, width);
  return Bytes(out.rbegin(), out.rend());
}

// Takes a by value so that it can append to the copy and return it.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An EXIF block whose first directory holds a width tag, then the
// orientation tag with `value` of `type`.
Bytes exif_block(bool motorola, std::uint16_t value, std::uint16_t type = 3) {
  auto n = [motorola](std::uint32_t v, int width) {
    return motorola ? big_endian(v, width) : little_endian(v, width);
  };
  // A short value sits left-aligned in the four-byte field and is padded with two zero bytes, in
  // either byte order.
  Bytes value_field = n(value, 2) + Bytes{0, 0};
  // Byte order, magic 42, first directory at offset 8 (right after the header), two entries, and a
  // next-directory offset of 0. The width entry comes first and has the long type, which shows
  // that entries with other tags are skipped.
  return Bytes{motorola ? std::uint8_t('M') : std::uint8_t('I'), motorola ? std::uint8_t('M') : std::uint8_t('I')} +
         n(42, 2) + n(8, 4) + n(2, 2) +
         n(0x0100, 2) + n(4, 2) + n(1, 4) + n(640, 4) +  // image width, a long
         n(0x0112, 2) + n(type, 2) + n(1, 4) + value_field + n(0, 4);
}

Bytes segment(std::uint8_t marker, const Bytes& payload) {
  // The length field counts itself, so it is the payload size plus two.
  return Bytes{0xff, marker} + big_endian(static_cast<std::uint32_t>(payload.size() + 2), 2) + payload;
}

Bytes exif_segment(const Bytes& block) {
  return segment(0xe1, Bytes{'E', 'x', 'i', 'f', 0, 0} + block);
}

const Bytes kStart{0xff, 0xd8};
// The scan segment stops the search, so anything placed after it is never read.
const Bytes kScan = segment(0xda, Bytes(10, 0)) + Bytes{0x12, 0x34, 0xff, 0xd9};
const Bytes kJfif = segment(0xe0, Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

TEST(ExifOrientation, IsReadInEitherByteOrderAfterOtherSegments) {
  for (bool motorola : {true, false}) {
    for (std::uint16_t value = 1; value <= 8; ++value) {
      // The lone 0xff before the EXIF segment is a fill byte, which the walk must step over.
      Bytes file = kStart + kJfif + Bytes{0xff} + exif_segment(exif_block(motorola, value)) + kScan;
      EXPECT_EQ(jpeg_orientation(file), static_cast<Orientation>(value)) << motorola << " " << value;
    }
  }
}

TEST(ExifOrientation, AnythingElseCountsAsStoredUpright) {
  const Bytes turned = exif_block(true, 6);
  struct Case {
    std::string name;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"no EXIF", kStart + kJfif + kScan},
      {"EXIF after the picture data", kStart + kScan + exif_segment(turned)},
      {"not a JPEG", Bytes{0x89, 'P', 'N', 'G'} + exif_segment(turned)},
      {"value out of range", kStart + exif_segment(exif_block(true, 9)) + kScan},
      {"value of another type", kStart + exif_segment(exif_block(true, 6, 4)) + kScan},
      {"segment longer than the file", kStart + Bytes{0xff, 0xe1, 0xff, 0xff} + Bytes(20, 0)},
      {"segment length below two", kStart + Bytes{0xff, 0xe1, 0x00, 0x01} + kScan},
      {"directory beyond the block", kStart + exif_segment(Bytes{'M', 'M', 0, 42, 0x7f, 0xff, 0xff, 0xff}) + kScan},
      {"neither byte order", kStart + exif_segment(Bytes{'X', 'X', 0, 42, 0, 0, 0, 8, 0, 0}) + kScan},
  };
  for (const auto& c : cases) EXPECT_EQ(jpeg_orientation(c.file), Orientation::as_stored) << c.name;

  // Cut short, the segment is not read at all; whole, it is.
  const Bytes exif = kStart + exif_segment(turned);
  const Bytes whole = exif + kScan;
  // Any prefix shorter than the start marker plus the whole EXIF segment fails the length check.
  // From exactly that length on, the segment is found, even with no scan after it.
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(jpeg_orientation(cut),
              length < exif.size() ? Orientation::as_stored : Orientation::quarter_clockwise)
        << length;
  }
}

}  // namespace
}  // namespace talvoris::ocr
