#include "ocr/image_headers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "commands/error_codes.h"
#include "ocr/ocr_messages.h"

namespace talvoris::ocr {
namespace {

Error broken() { return Error{code::format, std::string(message::kBrokenImage)}; }

std::uint32_t little_endian(std::span<const std::uint8_t> bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// Reads a GIF's blocks without decoding any picture data.
class GifBlocks {
 public:
  explicit GifBlocks(std::span<const std::uint8_t> file) : file_(file) {}

  bool has(std::size_t count) const { return at_ + count <= file_.size(); }
  std::uint8_t byte() { return file_[at_++]; }
  std::uint32_t word() {
    std::uint32_t value = little_endian(file_, at_, 2);
    at_ += 2;
    return value;
  }
  void skip(std::size_t count) { at_ += count; }

  // A colour table follows when the flags' top bit is set.
  void skip_colour_table(std::uint8_t flags) {
    if (flags & 0x80) skip(3u << ((flags & 0x07) + 1));
  }

  // Data sub-blocks up to their empty terminator. False when cut short.
  bool skip_sub_blocks() {
    while (has(1)) {
      std::uint8_t length = byte();
      if (length == 0) return true;
      skip(length);
    }
    return false;
  }

 private:
  std::span<const std::uint8_t> file_;
  std::size_t at_ = 0;
};

}  // namespace

Result<PixelExtent> bmp_extent(std::span<const std::uint8_t> file) {
  constexpr std::size_t kInfoHeader = 14;
  if (file.size() < kInfoHeader + 12 || file[0] != 'B' || file[1] != 'M') return broken();
  const std::uint32_t header_size = little_endian(file, kInfoHeader, 4);
  std::int64_t width = 0;
  std::int64_t height = 0;
  if (header_size == 12) {  // the old OS/2 header: 16-bit sizes
    width = little_endian(file, 18, 2);
    height = little_endian(file, 20, 2);
  } else if (header_size >= 16) {
    width = static_cast<std::int32_t>(little_endian(file, 18, 4));
    // A negative height is a picture stored top row first.
    height = std::llabs(static_cast<std::int32_t>(little_endian(file, 22, 4)));
  }
  if (width <= 0 || height <= 0) return broken();
  return PixelExtent::of(width, height);
}

Result<PixelExtent> gif_extent(std::span<const std::uint8_t> file) {
  constexpr std::size_t kSignature = 6;
  GifBlocks blocks(file);
  if (!blocks.has(kSignature + 7)) return broken();
  blocks.skip(kSignature);
  const std::int64_t screen_width = blocks.word();
  const std::int64_t screen_height = blocks.word();
  const std::uint8_t screen_flags = blocks.byte();
  blocks.skip(2);  // background colour, aspect ratio
  blocks.skip_colour_table(screen_flags);

  PixelExtent extent{screen_width, screen_height, 0};
  bool any_frame = false;
  while (blocks.has(1)) {
    const std::uint8_t kind = blocks.byte();
    if (kind == 0x3b) return any_frame ? Result<PixelExtent>(extent) : broken();  // trailer
    if (kind == 0x21) {  // extension: its label, then sub-blocks
      if (!blocks.has(1)) break;
      blocks.skip(1);
      if (!blocks.skip_sub_blocks()) break;
      continue;
    }
    if (kind != 0x2c || !blocks.has(9)) break;  // anything else but a frame is damage
    blocks.skip(4);  // the frame's position
    const std::int64_t width = blocks.word();
    const std::int64_t height = blocks.word();
    blocks.skip_colour_table(blocks.byte());
    blocks.skip(1);  // LZW code size
    if (!blocks.skip_sub_blocks()) break;
    extent.widest = std::max(extent.widest, width);
    extent.tallest = std::max(extent.tallest, height);
    extent.pixels += width * height;
    any_frame = true;
  }
  return broken();
}

}  // namespace talvoris::ocr
