#pragma once

#include <cstdint>
#include <string_view>

#include "commands/error.h"

namespace talvoris::ocr {

// What decoding a picture would allocate: its widest and tallest frame and
// the pixels of all its frames together.
struct PixelExtent {
  std::int64_t widest = 0;
  std::int64_t tallest = 0;
  std::int64_t pixels = 0;

  static PixelExtent of(std::int64_t width, std::int64_t height) {
    return {width, height, width * height};
  }
};

// Pictures larger than this never reach a decoder or the recogniser.
inline constexpr std::int64_t kMostPixelsPerSide = 10'000;
inline constexpr std::int64_t kMostPixels = 100'000'000;

// "size" with `too_large` when the extent passes the limits.
Status check_extent(const PixelExtent& extent, std::string_view too_large);

}  // namespace talvoris::ocr
