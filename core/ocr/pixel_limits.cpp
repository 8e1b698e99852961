/*
 * Refuses an extent with code size and the caller's text when a side passes 10,000 or the total
 * passes 100 million; exactly reaching a limit still passes.
 */
#include "ocr/pixel_limits.h"

#include <string>

#include "commands/error_codes.h"

namespace talvoris::ocr {

Status check_extent(const PixelExtent& extent, std::string_view too_large) {
  if (extent.widest > kMostPixelsPerSide || extent.tallest > kMostPixelsPerSide ||
      extent.pixels > kMostPixels) {
    return Error{code::size, std::string(too_large)};
  }
  return success();
}

}  // namespace talvoris::ocr
