#include "ocr/page_image.h"

#include <leptonica/allheaders.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "commands/error_codes.h"
#include "ocr/exif_orientation.h"
#include "ocr/image_headers.h"
#include "ocr/ocr_messages.h"
#include "ocr/pixel_limits.h"

namespace talvoris::ocr {
namespace {

Error broken() { return Error{code::format, std::string(message::kBrokenImage)}; }

// The library writes its complaints to stderr; ours are the error values.
void quiet_library() {
  static std::once_flag once;
  std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

bool is_accepted(l_int32 format) {
  switch (format) {
    case IFF_BMP:
    case IFF_JFIF_JPEG:
    case IFF_PNG:
    case IFF_GIF:
    case IFF_WEBP:
      return true;
    default:
      return L_FORMAT_IS_TIFF(format);
  }
}

// The picture's format by its first bytes; unknown for anything we do not
// decode.
l_int32 sniffed_format(std::span<const std::uint8_t> file) {
  // The format sniffer reads the first 12 bytes unconditionally.
  constexpr std::size_t kSniffed = 12;
  l_int32 format = IFF_UNKNOWN;
  if (file.size() < kSniffed || findFileFormatBuffer(file.data(), &format) != 0 ||
      !is_accepted(format)) {
    return IFF_UNKNOWN;
  }
  return format;
}

Result<PixelExtent> declared_extent(std::span<const std::uint8_t> file, l_int32 format, int page) {
  if (format == IFF_BMP) return bmp_extent(file);
  if (format == IFF_GIF) return gif_extent(file);
  l_int32 width = 0;
  l_int32 height = 0;
  const bool read =
      L_FORMAT_IS_TIFF(format)
          ? readHeaderMemTiff(file.data(), file.size(), page, &width, &height, nullptr, nullptr,
                              nullptr, nullptr, nullptr) == 0
          : pixReadHeaderMem(file.data(), file.size(), nullptr, &width, &height, nullptr, nullptr,
                             nullptr) == 0;
  if (!read || width <= 0 || height <= 0) return broken();
  return PixelExtent::of(width, height);
}

Pix* decoded(std::span<const std::uint8_t> file, l_int32 format, int page) {
  if (L_FORMAT_IS_TIFF(format)) return pixReadMemTiff(file.data(), file.size(), page);
  return pixReadMem(file.data(), file.size());
}

// A new picture turned as `orientation` says, so its text runs upright; null
// when the library fails.
Pix* turned_upright(Pix* pix, Orientation orientation) {
  switch (orientation) {
    case Orientation::as_stored:
      return pixClone(pix);
    case Orientation::mirrored:
      return pixFlipLR(nullptr, pix);
    case Orientation::half_turn:
      return pixRotate180(nullptr, pix);
    case Orientation::flipped:
      return pixFlipTB(nullptr, pix);
    case Orientation::quarter_clockwise:
      return pixRotate90(pix, 1);
    case Orientation::quarter_counter_clockwise:
      return pixRotate90(pix, -1);
    case Orientation::transposed:
    case Orientation::transversed: {
      Pix* turned = pixRotate90(pix, orientation == Orientation::transposed ? 1 : -1);
      if (turned == nullptr) return nullptr;
      Pix* mirrored = pixFlipLR(nullptr, turned);
      pixDestroy(&turned);
      return mirrored;
    }
  }
  return nullptr;
}

}  // namespace

void PageImage::Release::operator()(Pix* pix) const { pixDestroy(&pix); }

int PageImage::page_count(std::span<const std::uint8_t> file) {
  quiet_library();
  if (!L_FORMAT_IS_TIFF(sniffed_format(file))) return 1;
  FILE* stream = fopenReadFromMemory(file.data(), file.size());
  if (stream == nullptr) return 1;
  l_int32 pages = 0;
  const bool counted = tiffGetCount(stream, &pages) == 0;
  std::fclose(stream);
  // A damaged count still leaves the first page to try, and to explain.
  return counted && pages > 1 ? pages : 1;
}

Result<PageImage> PageImage::decode(std::span<const std::uint8_t> file, int page) {
  quiet_library();
  const l_int32 format = sniffed_format(file);
  if (format == IFF_UNKNOWN) return Error{code::format, std::string(message::kNotAnImage)};
  if (page != 0 && !L_FORMAT_IS_TIFF(format)) return broken();
  auto extent = declared_extent(file, format, page);
  if (!extent) return extent.error();
  if (Status fits = check_extent(*extent, message::kImageTooLarge); !fits) return fits.error();

  PageImage stored(decoded(file, format, page));
  if (stored.pix() == nullptr) return broken();
  // Only JPEG files carry the note in practice: they are what phones write.
  const Orientation orientation =
      format == IFF_JFIF_JPEG ? jpeg_orientation(file) : Orientation::as_stored;
  PageImage image(turned_upright(stored.pix(), orientation));
  if (image.pix() == nullptr) return broken();
  // The decoded picture is held to the same limits, whatever its header said.
  Status decoded = check_extent(PixelExtent::of(pixGetWidth(image.pix()), pixGetHeight(image.pix())),
                                message::kImageTooLarge);
  if (!decoded) return decoded.error();
  return image;
}

Result<PageImage> PageImage::from_gray(int width, int height, std::size_t stride,
                                       const std::uint8_t* rows, int dpi) {
  quiet_library();
  PageImage image(pixCreate(width, height, 8));
  if (image.pix() == nullptr) return Error{code::other, std::string(message::kNotRendered)};
  l_uint32* data = pixGetData(image.pix());
  const std::size_t words_per_line = static_cast<std::size_t>(pixGetWpl(image.pix()));
  for (int y = 0; y < height; ++y) {
    std::memcpy(data + static_cast<std::size_t>(y) * words_per_line,
                rows + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width));
  }
  // The library keeps bytes in 32-bit words of machine order; rows were
  // copied in byte order.
  pixEndianByteSwap(image.pix());
  pixSetResolution(image.pix(), dpi, dpi);
  return image;
}

}  // namespace talvoris::ocr
