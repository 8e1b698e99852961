#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvoris::files {

// Bytes [start, end) of a file.
struct ByteSpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  friend bool operator==(const ByteSpan&, const ByteSpan&) = default;
};

// The span the first range of an HTTP Range header selects in a file of
// `size` bytes: "bytes=start-end", "bytes=start-" or "bytes=-count". None
// when the header is not usable: other characters than visible ASCII, blanks
// and tabs, another unit, a malformed or overflowing number, or a range that
// starts at or past the end or selects nothing. Only the first range counts.
std::optional<ByteSpan> requested_range(std::string_view header, std::uint64_t size);

}  // namespace talvoris::files
