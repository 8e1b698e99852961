/*
 * Steps through UTF-8 one code point at a time with ICU's U8_NEXT and U8_PREV. Both read a
 * malformed sequence as a single negative value, so each function chooses for itself what bad
 * bytes mean.
 */
#include "dictation/text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace talvoris::dictation {
namespace {

// The code point at `offset` and where the next one starts; a malformed
// sequence reads as one negative value covering its bytes.
UChar32 next_at(std::string_view text, std::int32_t& offset) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), offset,
          static_cast<std::int32_t>(text.size()), c);
  return c;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::int32_t offset = 0;
  while (offset < static_cast<std::int32_t>(text.size())) {
    // Any malformed sequence makes the whole text invalid; an empty text is valid.
    if (next_at(text, offset) < 0) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  std::int32_t begin = 0;
  auto length = static_cast<std::int32_t>(text.size());
  while (begin < length) {
    std::int32_t after = begin;
    UChar32 c = next_at(text, after);
    // A malformed sequence stops trimming just as a non-space does, so bad bytes stay in the
    // result.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = after;
  }
  std::int32_t end = length;
  while (end > begin) {
    std::int32_t before = end;
    UChar32 c;
    // U8_PREV never steps below `begin`, so the two scans cannot cross; an all-space text ends
    // with begin == length and an empty view.
    U8_PREV(reinterpret_cast<const std::uint8_t*>(text.data()), begin, before, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = before;
  }
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string first_characters(std::string_view text, std::size_t count) {
  std::int32_t offset = 0;
  for (std::size_t taken = 0; taken < count && offset < static_cast<std::int32_t>(text.size());
       ++taken) {
    // A malformed sequence counts as one character; e.g. "kôň" with count 2 gives "kô", three
    // bytes.
    next_at(text, offset);
  }
  return std::string(text.substr(0, static_cast<std::size_t>(offset)));
}

}  // namespace talvoris::dictation
