#pragma once

#include <cstdint>
#include <span>

#include "commands/error.h"
#include "ocr/pixel_limits.h"

// The picture sizes a BMP or GIF file declares, read from its headers alone.
// The image library learns them only by decoding the whole file, which is
// what the size check must come before.
namespace talvoris::ocr {

// "format" when the header is cut short or malformed.
Result<PixelExtent> bmp_extent(std::span<const std::uint8_t> file);

// Every frame counts: the decoder allocates them all at once. "format" when
// the block structure is cut short or malformed.
Result<PixelExtent> gif_extent(std::span<const std::uint8_t> file);

}  // namespace talvoris::ocr
