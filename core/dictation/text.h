#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 text as the dictation counts it: in characters (code points), with
// Unicode's idea of white space.
namespace talvoris::dictation {

bool is_valid_utf8(std::string_view text);
// Without leading and trailing white space.
std::string_view trim(std::string_view text);
// At most `count` characters from the start, never splitting one.
std::string first_characters(std::string_view text, std::size_t count);

}  // namespace talvoris::dictation
