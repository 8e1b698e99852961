#pragma once

#include <string_view>
#include <vector>

#include "search/secret_text.h"

// Folding makes a search ignore letter case and the accents of Latin
// letters. It maps every character to exactly one character, so a position
// in folded text is the same position in the original.
namespace talvoris::search {

// Lower case first (a character whose lower case is longer than one
// character stays as it is, like "İ"), then an accented Latin letter to its
// base letter ("á" to "a", "ľ" to "l"). Everything else is kept.
char32_t fold(char32_t c);

// Appends the folded form of well-formed UTF-8 `text` to `out`.
void fold_into(std::string_view text, SecretText& out);

}  // namespace talvoris::search
