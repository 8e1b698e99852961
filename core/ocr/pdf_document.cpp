/*
 * Opens a PDF from memory and serves each page either as its text layer or as a gray rendering for
 * the recogniser. Both paths measure the page as displayed. Rendering picks a scale, checks the
 * predicted pixel size before drawing and the drawn size after, then copies the rows into a
 * PageImage that carries the rendering's resolution.
 */
#include "ocr/pdf_document.h"

#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

#include "commands/error_codes.h"
#include "ocr/ocr_messages.h"
#include "ocr/pixel_limits.h"

namespace talvoris::ocr {
namespace {

// A page is rendered this many pixels wide at most, and never magnified more.
constexpr double kRenderedWidth = 2200;
// Caps the magnification of narrow pages: a page 200 points wide would get 11 from the width rule,
// gets 4 instead, and so comes to 801 pixels.
constexpr double kMostScale = 4;
constexpr double kPointsPerInch = 72;

Error broken() { return Error{code::format, std::string(message::kBrokenPdf)}; }

// The library writes its complaints to stderr; ours are the error values.
void quiet_library() {
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

struct PageSize {
  double width;
  double height;
};

PageSize displayed_size(const poppler::page& page) {
  const poppler::rectf box = page.page_rect();
  const auto turned = page.orientation();
  if (turned == poppler::page::landscape || turned == poppler::page::seascape) {
    return {box.height(), box.width()};
  }
  return {box.width(), box.height()};
}

}  // namespace

PdfDocument::PdfDocument(std::vector<std::uint8_t> bytes, std::unique_ptr<poppler::document> document)
    : bytes_(std::move(bytes)), document_(std::move(document)) {}
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument::~PdfDocument() = default;

Result<PdfDocument> PdfDocument::open(std::vector<std::uint8_t> bytes) {
  quiet_library();
  // load_from_raw_data takes an int length, so larger buffers are refused before the narrowing
  // cast.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return broken();
  std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
      reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  if (!document) return broken();
  // A password-protected file opens but stays locked, and it is reported apart from a damaged one.
  if (document->is_locked()) return Error{code::format, std::string(message::kLockedPdf)};
  return PdfDocument(std::move(bytes), std::move(document));
}

int PdfDocument::page_count() const { return document_->pages(); }

Result<PdfDocument::PageText> PdfDocument::page_text(int index) const {
  std::unique_ptr<poppler::page> page(document_->create_page(index));
  if (!page) return broken();
  const PageSize size = displayed_size(*page);
  poppler::byte_array utf8 =
      page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
  std::string text(utf8.begin(), utf8.end());
  // The library ends each page with a form feed, a page break and not text.
  if (text.ends_with('\f')) text.pop_back();
  return PageText{std::move(text), size.width, size.height};
}

Result<PageImage> PdfDocument::render_for_recognition(int index) const {
  std::unique_ptr<poppler::page> page(document_->create_page(index));
  if (!page) return broken();
  const PageSize size = displayed_size(*page);
  // Written as !(x > 0) so a NaN size is refused too, before it reaches the division below.
  if (!(size.width > 0) || !(size.height > 0)) return broken();
  // For a page 595 by 842 points: 2200 / 595 ≈ 3.697, which is under 4, so the height predicts
  // ceil(842 × 3.697) + 1 = 3115 pixels and rendering asks for about 266 dpi.
  const double scale = std::min(kMostScale, kRenderedWidth / size.width);
  // One pixel more on each side than the page covers, as the renderer rounds up.
  const auto pixels = [scale](double points) {
    // The cap keeps the conversion to a 64-bit integer in range for absurd page sizes; any capped
    // side still fails the 10,000 limit.
    return static_cast<std::int64_t>(std::min(std::ceil(points * scale) + 1, 1e15));
  };
  Status fits = check_extent(PixelExtent::of(pixels(size.width), pixels(size.height)),
                             message::kPageTooLarge);
  if (!fits) return fits.error();

  poppler::page_renderer renderer;
  renderer.set_image_format(poppler::image::format_gray8);
  renderer.set_render_hints(poppler::page_renderer::antialiasing |
                            poppler::page_renderer::text_antialiasing);
  const double dpi = kPointsPerInch * scale;
  poppler::image rendered = renderer.render_page(page.get(), dpi, dpi);
  // from_gray copies one byte per pixel, so any other format the renderer returns is refused.
  if (!rendered.is_valid() || rendered.format() != poppler::image::format_gray8) {
    return Error{code::other, std::string(message::kNotRendered)};
  }
  // Checked again on what was drawn, since the size above is only predicted.
  Status drawn = check_extent(PixelExtent::of(rendered.width(), rendered.height()),
                              message::kPageTooLarge);
  if (!drawn) return drawn.error();
  return PageImage::from_gray(rendered.width(), rendered.height(),
                              static_cast<std::size_t>(rendered.bytes_per_row()),
                              reinterpret_cast<const std::uint8_t*>(rendered.const_data()),
                              static_cast<int>(std::lround(dpi)));
}

}  // namespace talvoris::ocr
