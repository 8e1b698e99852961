// Arbitrary bytes as the header of a BMP or GIF picture, read for its size
// before anything is decoded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_failure.h"
#include "ocr/image_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> file(data, size);
  if (auto bmp = talvoris::ocr::bmp_extent(file)) {
    if (bmp->widest <= 0 || bmp->tallest <= 0 || bmp->pixels != bmp->widest * bmp->tallest) {
      talvoris::fuzz::property_broken("a BMP size that is not a picture's");
    }
  }
  if (auto gif = talvoris::ocr::gif_extent(file)) {
    // Sizes are 16-bit, and every frame's pixels are counted.
    if (gif->widest > 0xFFFF || gif->tallest > 0xFFFF || gif->pixels < 0 ||
        gif->pixels > static_cast<std::int64_t>(size) * 0xFFFF * 0xFFFF) {
      talvoris::fuzz::property_broken("a GIF size out of range");
    }
  }
  return 0;
}
