/*
 * Turns the first range of an HTTP Range header into a half-open ByteSpan of a file. The header is
 * screened for usable characters and the unit, the text up to the first comma is trimmed and split
 * at its first dash, and both halves are read as plain decimals before being clamped to the file
 * size.
 */
#include "files/byte_range.h"

#include <algorithm>
#include <charconv>

namespace talvoris::files {
namespace {

bool usable_character(char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Decimal digits only; none for an empty text, a sign or an overflow.
std::optional<std::uint64_t> decimal(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ByteSpan> requested_range(std::string_view header, std::uint64_t size) {
  constexpr std::string_view kUnit = "bytes=";
  if (!std::all_of(header.begin(), header.end(), usable_character)) return std::nullopt;
  if (!header.starts_with(kUnit)) return std::nullopt;
  std::string_view first = header.substr(kUnit.size());
  // Blanks are trimmed only around the whole range, so "bytes= 5-9 ,0-1" gives "5-9", but "bytes=5
  // -9" leaves "5 ", which fails as a decimal.
  first = trimmed(first.substr(0, first.find(',')));
  std::size_t dash = first.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::string_view from = first.substr(0, dash);
  std::string_view to = first.substr(dash + 1);

  ByteSpan span;
  if (from.empty()) {
    auto count = decimal(to);
    if (!count) return std::nullopt;
    // A suffix range counts back from the end: count 100 of 1000 gives [900, 1000), count 5000 is
    // clamped to [0, 1000), and count 0 gives [1000, 1000), which is rejected below.
    span = {size - std::min(*count, size), size};
  } else {
    auto start = decimal(from);
    if (!start) return std::nullopt;
    span.start = *start;
    span.end = size;
    if (!to.empty()) {
      auto last = decimal(to);
      // The inclusive last byte becomes an exclusive end by adding one, so UINT64_MAX is refused
      // to keep that sum from wrapping to zero.
      if (!last || *last == UINT64_MAX) return std::nullopt;
      span.end = std::min(*last + 1, size);
    }
  }
  // A size of 0 fails every form here, because any start is at or past it.
  if (span.start >= size || span.end <= span.start) return std::nullopt;
  return span;
}

}  // namespace talvoris::files
