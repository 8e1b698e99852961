#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvoris::dictation {

// Turns whisper.cpp's segments into the text the user gets: sound annotations
// such as "[hudba]" or "(smiech)" go, a phrase repeated right after itself
// goes, and so does a trailing fragment that only restarts the last phrase.
std::string clean_transcript(const std::vector<std::string>& segments);

// What two phrases are compared by: letters, digits and spaces only, in lower
// case, with single spaces between the words.
std::string comparison_key(std::string_view phrase);

}  // namespace talvoris::dictation
