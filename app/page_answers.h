#pragma once

#include <cstddef>

namespace talvoris::app {

// How the message channel's large answers reach the page: the shell writes
// the answer's UTF-8 text into a memory file and sends it to the page
// extension as a user message named kAnswerMessage, with the answer's id as
// "(s)" and the file as its one descriptor. Once the extension has
// acknowledged it by replying with the same name, the script message
// resolves with "x" and the id, and the page takes the answer's bytes from
// window[kAnswerInbox].take(id) as a Uint8Array.
inline constexpr char kAnswerMessage[] = "talvoris-answer";
inline constexpr char kAnswerInbox[] = "__talvorisAnswers";

// Answers shorter than this resolve the script message directly: for them
// the extra round trip costs more than WebKit's copying of the text.
inline constexpr std::size_t kLargeAnswer = 64 * 1024;

}  // namespace talvoris::app
