#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/error.h"
#include "ocr/page_image.h"

namespace poppler {
class document;
}

namespace talvoris::ocr {

// A PDF held in memory, for its text layer and for rendering pages to be
// recognised.
class PdfDocument {
 public:
  // "format" for a damaged file, or one locked with a password.
  static Result<PdfDocument> open(std::vector<std::uint8_t> bytes);

  PdfDocument(PdfDocument&&) noexcept;
  PdfDocument& operator=(PdfDocument&&) = delete;
  ~PdfDocument();

  int page_count() const;

  // A page's text in reading order and its size in points, as displayed
  // (a page turned by 90° has its sides swapped).
  struct PageText {
    std::string text;
    double width = 0;
    double height = 0;
  };
  Result<PageText> page_text(int index) const;

  // Renders the page in gray at min(4, 2200 / page width) times its size in
  // points, so that a page's width comes to at most 2200 pixels. "size" when
  // that passes the pixel limits.
  Result<PageImage> render_for_recognition(int index) const;

 private:
  PdfDocument(std::vector<std::uint8_t> bytes, std::unique_ptr<poppler::document> document);

  // The library reads from these bytes for as long as the document lives.
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<poppler::document> document_;
};

}  // namespace talvoris::ocr
