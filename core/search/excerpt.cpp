/*
 * Builds excerpts around a match's first occurrence, working in character positions throughout.
 * offsets_up_to maps character positions to byte offsets as far as the window reaches. excerpt
 * walks the sorted occurrences and emits alternating plain and marked pieces, advancing `emitted`
 * so that no character appears twice. characters() cuts a character range using byte prefixes.
 */
#include "search/excerpt.h"

#include <algorithm>

#include "search/utf8_text.h"

namespace talvoris::search {
namespace {

constexpr std::string_view kEllipsis = "…";

// Byte offsets of the characters 0 to `last` of `text` (the text's size for
// positions at or past its end), and the text's character count.
struct CharacterOffsets {
  std::vector<std::size_t> bytes;
  std::size_t length = 0;
};

CharacterOffsets offsets_up_to(std::string_view text, std::size_t last) {
  CharacterOffsets offsets;
  offsets.bytes.reserve(last + 1);
  std::size_t at = 0;
  while (at < text.size()) {
    // Offsets are stored only up to `last`, but counting continues so that length is the whole
    // text's character count.
    if (offsets.length <= last) offsets.bytes.push_back(at);
    utf8::next(text, at);
    ++offsets.length;
  }
  while (offsets.bytes.size() <= last) offsets.bytes.push_back(text.size());
  return offsets;
}

}  // namespace

std::string_view characters(std::string_view text, std::size_t start, std::size_t end) {
  std::string_view from = text.substr(utf8::char_prefix(text, start).size());
  return utf8::char_prefix(from, end - start);
}

std::vector<Piece> excerpt(std::string_view text, std::span<const Occurrence> occurrences) {
  std::size_t first = occurrences.front().start;
  std::size_t window_start = first > kContextBefore ? first - kContextBefore : 0;
  CharacterOffsets offsets = offsets_up_to(text, first + kContextAfter);
  // Example: with the first occurrence at 100 in a 150-character text, the window runs from 40 to
  // 150. That gives a leading "…" and no trailing one.
  std::size_t window_end = std::min(offsets.length, first + kContextAfter);
  auto slice = [&](std::size_t from, std::size_t to) {
    return std::string(text.substr(offsets.bytes[from], offsets.bytes[to] - offsets.bytes[from]));
  };

  std::vector<Piece> pieces;
  if (window_start > 0) pieces.push_back({std::string(kEllipsis), false});
  std::size_t emitted = window_start;
  for (const Occurrence& occurrence : occurrences) {
    if (occurrence.start >= window_end) break;
    if (occurrence.end <= emitted) continue;
    std::size_t mark_start = std::max(occurrence.start, emitted);
    if (mark_start > emitted) pieces.push_back({slice(emitted, mark_start), false});
    std::size_t mark_end = std::min(occurrence.end, window_end);
    pieces.push_back({slice(mark_start, mark_end), true});
    emitted = mark_end;
  }
  if (emitted < window_end) pieces.push_back({slice(emitted, window_end), false});
  if (window_end < offsets.length) pieces.push_back({std::string(kEllipsis), false});
  return pieces;
}

}  // namespace talvoris::search
