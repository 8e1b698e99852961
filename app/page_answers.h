#pragma once

#include <cstddef>

namespace talvoris::app {

// How the message channel's large answers reach the page: the shell sends
// the answer's bytes to the page extension as a user message named
// kAnswerMessage, with (id, bytes); once the extension has acknowledged it,
// the script message resolves with "x" and the id, and the page takes the
// answer's text from window[kAnswerInbox].take(id).
inline constexpr char kAnswerMessage[] = "talvoris-answer";
inline constexpr char kAnswerInbox[] = "__talvorisAnswers";

// Answers shorter than this resolve the script message directly: for them
// the extra round trip costs more than WebKit's copying of the text.
inline constexpr std::size_t kLargeAnswer = 64 * 1024;

}  // namespace talvoris::app
