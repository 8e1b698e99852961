#include "search/folding.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <array>
#include <memory>

#include "search/utf8_text.h"

namespace talvoris::search {
namespace {

struct AccentGroup {
  char base;
  std::u32string_view letters;
};

// The accented letters that fold to their base letter; all others, æ and ß
// among them, are compared after lower-casing only.
constexpr std::array<AccentGroup, 14> kAccents = {{
    {'a', U"àáâãäåą"},
    {'c', U"çćč"},
    {'d', U"ď"},
    {'e', U"èéêëęě"},
    {'i', U"ìíîï"},
    {'l', U"ĺľł"},
    {'n', U"ñńň"},
    {'o', U"òóôõöøő"},
    {'r', U"ŕř"},
    {'s', U"śš"},
    {'t', U"ť"},
    {'u', U"ùúûüůű"},
    {'y', U"ýÿ"},
    {'z', U"źżž"},
}};

// The full lower case, when it is a single character.
char32_t lower_case(char32_t c) {
  UChar source[2];
  int32_t source_length = 0;
  U16_APPEND_UNSAFE(source, source_length, static_cast<UChar32>(c));
  UChar lowered[8];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = u_strToLower(lowered, 8, source, source_length, "", &status);
  if (U_FAILURE(status) || length <= 0) return c;
  int32_t at = 0;
  UChar32 first;
  U16_NEXT(lowered, at, length, first);
  return at == length ? static_cast<char32_t>(first) : c;
}

char32_t strip_accent(char32_t c) {
  for (const AccentGroup& group : kAccents) {
    if (group.letters.find(c) != std::u32string_view::npos) return static_cast<char32_t>(group.base);
  }
  return c;
}

char32_t fold_directly(char32_t c) { return strip_accent(lower_case(c)); }

// Folding runs on every character of every opened note, so the basic
// multilingual plane is folded once, up front.
using PlaneTable = std::array<char32_t, 0x10000>;

const PlaneTable& basic_plane() {
  static const std::unique_ptr<PlaneTable> table = [] {
    auto built = std::make_unique<PlaneTable>();
    for (char32_t c = 0; c < 0x10000; ++c) (*built)[c] = fold_directly(c);
    return built;
  }();
  return *table;
}

}  // namespace

char32_t fold(char32_t c) { return c < 0x10000 ? basic_plane()[c] : fold_directly(c); }

void fold_into(std::string_view text, SecretText& out) {
  const PlaneTable& plane = basic_plane();
  // A character's folded form is never more than half as long again: the
  // longest growth is two bytes to three, as "Ⱥ" to "ⱥ".
  out.reserve_more(text.size() + text.size() / 2 + 4);
  char* begin = out.end();
  char* write = begin;
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      *write++ = static_cast<char>(plane[byte]);
      ++at;
      continue;
    }
    char32_t c = utf8::next(text, at);
    write += utf8::encode(c < 0x10000 ? plane[c] : fold_directly(c), write);
  }
  out.claim(static_cast<std::size_t>(write - begin));
}

}  // namespace talvoris::search
