/*
 * Checks that bmp_extent and gif_extent take picture sizes from headers alone. The sizes come from
 * fixture files, a BMP with its height flipped to negative, and truncated copies, which must all
 * give the format error.
 */
#include "ocr/image_headers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace talvoris::ocr {
namespace {

std::vector<std::uint8_t> fixture(const std::string& name) {
  std::ifstream in(std::string(TALVORIS_OCR_TESTDATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ImageHeaders, BmpSizesComeFromTheHeaderWhicheverWayTheRowsRun) {
  EXPECT_EQ(bmp_extent(fixture("header-10x20000.bmp"))->tallest, 20000);
  std::vector<std::uint8_t> top_down = fixture("header-10x20000.bmp");
  // Height -20000: the same picture stored top row first.
  top_down[22] = 0xe0, top_down[23] = 0xb1, top_down[24] = 0xff, top_down[25] = 0xff;
  auto extent = bmp_extent(top_down);
  ASSERT_TRUE(extent.ok());
  EXPECT_EQ(extent->widest, 10);
  EXPECT_EQ(extent->tallest, 20000);
  // 10 wide by 20000 high gives 200000 pixels, whichever sign the stored height has.
  EXPECT_EQ(extent->pixels, 200000);

  // Twenty bytes are fewer than the 26 the function needs, so this is refused as a format error.
  std::vector<std::uint8_t> short_header(top_down.begin(), top_down.begin() + 20);
  EXPECT_EQ(bmp_extent(short_header).error().code, "format");
  // The old 12-byte header with no width (found by fuzzing).
  std::vector<std::uint8_t> no_width = {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0x0a, 0, 0, 0, 0,
                                        0,   12,  0,    0, 0, 0, 0, 0,    0x64, 0, 0, 0, 0};
  // The header size at offset 14 is 12, and the 16-bit width at 18 is zero, so the extent is
  // refused.
  EXPECT_EQ(bmp_extent(no_width).error().code, "format");
}

TEST(ImageHeaders, GifFramesAreAllCountedWithoutDecodingAny) {
  auto hidden = gif_extent(fixture("frames-11000.gif"));
  ASSERT_TRUE(hidden.ok());
  EXPECT_EQ(hidden->tallest, 11000);
  // Two frames, 10 by 10 and 10 by 11000: the tallest comes from a frame, and pixels sum over all
  // frames.
  EXPECT_EQ(hidden->pixels, 10 * 10 + 10 * 11000);

  auto many = gif_extent(fixture("frames-120mpx.gif"));
  ASSERT_TRUE(many.ok());
  EXPECT_EQ(many->widest, 2000);
  EXPECT_EQ(many->pixels, 30ll * 2000 * 2000);

  // Cut anywhere before the trailer, the block structure is damaged.
  std::vector<std::uint8_t> whole = fixture("frames-11000.gif");
  // gif_extent succeeds only on reaching the trailer byte, so every strict prefix must fail.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(gif_extent(cut).ok()) << length;
  }
}

}  // namespace
}  // namespace talvoris::ocr
