/*
 * Finds how a JPEG declares it must be turned. exif_block walks the marker segments after the
 * start-of-image marker and returns the payload of the first EXIF segment met before the scan or
 * end marker, without its six-byte header. tiff_orientation then reads that payload as a small
 * TIFF file: it takes the byte order from the first two bytes and scans the first directory's
 * twelve-byte entries for the orientation tag. Every multi-byte TIFF read goes through TiffBytes,
 * which checks its bounds, so cut or malformed data gives nullopt, and jpeg_orientation turns any
 * nullopt into as_stored.
 */
#include "ocr/exif_orientation.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace talvoris::ocr {
namespace {

constexpr std::uint8_t kMarker = 0xff;
constexpr std::uint8_t kStartOfImage = 0xd8;
constexpr std::uint8_t kEndOfImage = 0xd9;
constexpr std::uint8_t kStartOfScan = 0xda;
constexpr std::uint8_t kExifSegment = 0xe1;
constexpr std::string_view kExifHeader{"Exif\0\0", 6};
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntrySize = 12;

// Reads numbers of the EXIF block's byte order, never past its end.
class TiffBytes {
 public:
  TiffBytes(std::span<const std::uint8_t> bytes, bool big_endian)
      : bytes_(bytes), big_endian_(big_endian) {}

  std::optional<std::uint32_t> number(std::size_t at, std::size_t width) const {
    // Comparing at with the size first keeps size minus at from wrapping round. With ten bytes, at
    // 9 and width 2 leave one byte, fewer than two, so the result is nullopt.
    if (at > bytes_.size() || bytes_.size() - at < width) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      // Big-endian takes the bytes in order and little-endian takes them from the last. The bytes
      // 00 2a read as 42 in MM order but as 0x2a00 in II order.
      const std::size_t byte = big_endian_ ? i : width - 1 - i;
      value = (value << 8) | bytes_[at + byte];
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool big_endian_;
};

// Markers that stand alone, without a length: the restart markers, the
// start of the image and the temporary one.
bool stands_alone(std::uint8_t marker) {
  return marker == kStartOfImage || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);
}

// The EXIF block (a small TIFF file) of the first EXIF segment before the
// picture data.
std::optional<std::span<const std::uint8_t>> exif_block(std::span<const std::uint8_t> file) {
  if (file.size() < 4 || file[0] != kMarker || file[1] != kStartOfImage) return std::nullopt;
  std::size_t at = 2;
  // Four bytes are needed for a marker and its length; a file ending before them has no EXIF
  // segment.
  while (at + 4 <= file.size()) {
    if (file[at] != kMarker) return std::nullopt;
    const std::uint8_t marker = file[at + 1];
    if (marker == kMarker) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (stands_alone(marker)) {
      at += 2;
      continue;
    }
    // Nothing after the scan or end marker is searched, so an EXIF segment placed after the
    // picture data counts as none.
    if (marker == kStartOfScan || marker == kEndOfImage) return std::nullopt;
    // The length counts its own two bytes but not the marker. At 2 with length 16, the payload is
    // the 14 bytes from 6, and the next marker sits at 2 + 2 + 16 = 20.
    const std::size_t length = static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
    // Below two the payload size would wrap round. The second test refuses a length reaching past
    // the file, and it is written as a subtraction, which cannot wrap because at + 4 fits in the
    // file.
    if (length < 2 || file.size() - at - 2 < length) return std::nullopt;
    const auto segment = file.subspan(at + 4, length - 2);
    if (marker == kExifSegment && segment.size() >= kExifHeader.size() &&
        std::memcmp(segment.data(), kExifHeader.data(), kExifHeader.size()) == 0) {
      // The directory offsets inside the block count from the byte after the EXIF header, so the
      // returned span starts there.
      return segment.subspan(kExifHeader.size());
    }
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<Orientation> tiff_orientation(std::span<const std::uint8_t> tiff) {
  // Eight bytes hold the byte order, the magic number and the first directory's offset.
  if (tiff.size() < 8) return std::nullopt;
  const bool big_endian = tiff[0] == 'M' && tiff[1] == 'M';
  if (!big_endian && !(tiff[0] == 'I' && tiff[1] == 'I')) return std::nullopt;
  const TiffBytes bytes(tiff, big_endian);
  // A nullopt from a short read also compares unequal to 42, so it fails here too.
  if (bytes.number(2, 2) != kTiffMagic) return std::nullopt;
  const auto first_directory = bytes.number(4, 4);
  if (!first_directory) return std::nullopt;
  const auto entries = bytes.number(*first_directory, 2);
  if (!entries) return std::nullopt;
  for (std::size_t i = 0; i < *entries; ++i) {
    // Each directory starts with a two-byte entry count. With the directory at 8, entry 1 sits at
    // 8 + 2 + 12 = 22.
    const std::size_t entry = *first_directory + 2 + i * kEntrySize;
    const auto tag = bytes.number(entry, 2);
    if (!tag) return std::nullopt;
    if (*tag != kOrientationTag) continue;
    const auto type = bytes.number(entry + 2, 2);
    // The value field follows the tag, the type and a four-byte count. A short value fills its
    // first two bytes in either byte order, so 6 is stored as 00 06 in MM order and 06 00 in II
    // order.
    const auto value = bytes.number(entry + 8, 2);
    // A wrong type or a value outside 1 to 8 ends the search with nullopt instead of looking for a
    // later entry.
    if (type != kShortType || !value || *value < 1 || *value > 8) return std::nullopt;
    return static_cast<Orientation>(*value);
  }
  return std::nullopt;
}

}  // namespace

// Both a missing block and unreadable TIFF data fall back to as_stored, so callers never see an
// error.
Orientation jpeg_orientation(std::span<const std::uint8_t> file) {
  const auto exif = exif_block(file);
  if (!exif) return Orientation::as_stored;
  return tiff_orientation(*exif).value_or(Orientation::as_stored);
}

}  // namespace talvoris::ocr
