#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "commands/error.h"

struct Pix;  // the image library's picture

namespace talvoris::ocr {

// A picture ready for text recognition, never larger than the pixel limits.
class PageImage {
 public:
  // How many pages the picture file holds: a TIFF from a scanner may hold
  // many, every other kind one (a GIF's later frames are not pages).
  static int page_count(std::span<const std::uint8_t> file);

  // Decodes a JPEG, PNG, BMP, WEBP, GIF (its first frame) or one page of a
  // TIFF, recognised by its content, not its name. The declared size is
  // checked before anything is decoded.
  static Result<PageImage> decode(std::span<const std::uint8_t> file, int page = 0);

  // Copies 8-bit gray rows, `stride` bytes apart, rendered at `dpi`.
  static Result<PageImage> from_gray(int width, int height, std::size_t stride,
                                     const std::uint8_t* rows, int dpi);

  Pix* pix() const { return pix_.get(); }

 private:
  struct Release {
    void operator()(Pix* pix) const;
  };
  explicit PageImage(Pix* pix) : pix_(pix) {}

  std::unique_ptr<Pix, Release> pix_;
};

}  // namespace talvoris::ocr
