#pragma once

#include <cstddef>
#include <string_view>

// Character-level reading of text already known to be well-formed UTF-8
// (opened records are checked before anything here sees them). A character
// is a code point: positions and lengths in the search count those.
namespace talvoris::search::utf8 {

// The character at `at`, moving `at` past it.
char32_t next(std::string_view text, std::size_t& at);

// Writes `c` at `out` and returns how many bytes that took (1 to 4).
std::size_t encode(char32_t c, char* out);

bool is_continuation(char byte);

std::size_t char_count(std::string_view text);

// The first `count` characters (all of them when there are fewer).
std::string_view char_prefix(std::string_view text, std::size_t count);

// Unicode white space, the separator of query words.
bool is_space(char32_t c);

// `text` without white space at either end.
std::string_view trim(std::string_view text);

}  // namespace talvoris::search::utf8
