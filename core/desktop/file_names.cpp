/*
 * Checks a file name the user interface proposes: its byte length, no leading dot, an ending from
 * the given list in exact letter case, and then every UTF-8 character against letters, digits and
 * six punctuation marks.
 */
#include "desktop/file_names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace talvoris::desktop {
namespace {

constexpr std::size_t kMaxNameBytes = 120;

// Letters of any script and every kind of digit: decimal, letter-like
// (Roman numerals) and other (superscripts, circled numbers).
bool allowed_character(UChar32 c) {
  if (c == ' ' || c == '.' || c == '_' || c == '-' || c == '(' || c == ')') return true;
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

}  // namespace

bool is_allowed_file_name(std::string_view name, std::span<const std::string_view> extensions) {
  if (name.empty() || name.size() > kMaxNameBytes || name.front() == '.') return false;
  bool known_extension = false;
  for (auto extension : extensions) known_extension = known_extension || name.ends_with(extension);
  if (!known_extension) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  auto length = static_cast<int32_t>(name.size());
  for (int32_t at = 0; at < length;) {
    UChar32 c;
    // U8_NEXT moves at past one code point and yields a negative value for a malformed or cut-off
    // sequence, which rejects the name.
    U8_NEXT(bytes, at, length, c);
    if (c < 0 || !allowed_character(c)) return false;
  }
  return true;
}

}  // namespace talvoris::desktop
