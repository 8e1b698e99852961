/*
 * Checks requested_range against a table of headers, file sizes and expected spans: each header
 * form, clamping to the size, overflow and malformed input.
 */
#include "files/byte_range.h"

#include <gtest/gtest.h>

namespace talvoris::files {
namespace {

TEST(ByteRange, OnlyTheFirstWellFormedRangeInsideTheFileCounts) {
  struct Case {
    std::string_view header;
    std::uint64_t size;
    std::optional<ByteSpan> expected;
  };
  // With kChunk = 4194304, the start 4194294 is kChunk - 10 and the inclusive end 4194313 gives an
  // exclusive end of kChunk + 10, so this span crosses the kChunk boundary of a 2 * kChunk file.
  constexpr std::uint64_t kChunk = 4'194'304;
  // The largest numbers sit on both sides of the limit: 18446744073709551614 plus one still fits
  // and is clamped to 1000, 18446744073709551615 is UINT64_MAX and is refused, and
  // 18446744073709551616 overflows the parse.
  const Case cases[] = {
      {"bytes=0-99", 1000, ByteSpan{0, 100}},
      {"bytes=900-", 1000, ByteSpan{900, 1000}},
      {"bytes=-100", 1000, ByteSpan{900, 1000}},
      {"bytes=-5000", 1000, ByteSpan{0, 1000}},
      {"bytes=10-5000", 1000, ByteSpan{10, 1000}},
      {"bytes=999-999", 1000, ByteSpan{999, 1000}},
      {"bytes=0-0,5-9", 1000, ByteSpan{0, 1}},
      {"bytes= 5-9 ,0-1", 1000, ByteSpan{5, 10}},
      {"bytes=0-18446744073709551614", 1000, ByteSpan{0, 1000}},
      {"bytes=4194294-4194313", 2 * kChunk, ByteSpan{kChunk - 10, kChunk + 10}},
      // Not usable: the answer starts at 0 as without a header.
      {"bytes=5000-", 1000, std::nullopt},
      {"bytes=1000-", 1000, std::nullopt},
      {"bytes=-0", 1000, std::nullopt},
      {"bytes=-10", 0, std::nullopt},
      {"bytes=0-", 0, std::nullopt},
      {"bytes=9-5", 1000, std::nullopt},
      {"bytes=0-18446744073709551615", 1000, std::nullopt},
      {"bytes=0-99999999999999999999999", 1000, std::nullopt},
      {"bytes=18446744073709551616-", 1000, std::nullopt},
      {"bytes=+1-5", 1000, std::nullopt},
      {"bytes=1-+5", 1000, std::nullopt},
      {"bytes=0x1-5", 1000, std::nullopt},
      {"bytes=-", 1000, std::nullopt},
      {"bytes=", 1000, std::nullopt},
      {"bytes=5", 1000, std::nullopt},
      {"bytes=1-2-3", 1000, std::nullopt},
      {"Bytes=0-5", 1000, std::nullopt},
      {"items=0-5", 1000, std::nullopt},
      {"", 1000, std::nullopt},
      {"bytes=0-5\x01", 1000, std::nullopt},
      {"bytes=0-5\xc3\xa1", 1000, std::nullopt},
  };
  for (const auto& c : cases) {
    // The header and size go into the failure message so a failing row can be told apart.
    EXPECT_EQ(requested_range(c.header, c.size), c.expected) << c.header << " of " << c.size;
  }
}

}  // namespace
}  // namespace talvoris::files
