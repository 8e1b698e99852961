#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "commands/dispatcher.h"

namespace talvoris::app {

// The name under which the page finds the message channel:
// window.webkit.messageHandlers.<name>.postMessage(text).
inline constexpr std::string_view kMessageChannel = "talvoris";

// The page's JSON commands may also come as a script message, which WebKit
// answers without a request, a stream or a second process in between. The
// message is one JSON text: {"key": <launch key>, "command": <name>,
// "args": {...}}. The checks are those of ipc://: only a page of app://
// that carries this launch's key may call. The script message does not say
// which frame sent it; frames are kept out by the key, which only the top
// frame of an app:// page is given and which no frame of another origin can
// read. Raw bodies (dictated audio) keep coming through ipc://.
//
// The text is wiped once parsed, as the arguments may hold a password.
struct MessageRefusal {
  std::string text;
};
std::variant<Call, MessageRefusal> read_ipc_message(std::string& text, std::string_view page_uri,
                                                    std::string_view launch_key);

// What the page's promise settles with. Resolved: the result's JSON text;
// for a list of rows (a non-empty array of objects that all have the first
// one's member names, in its order) "r" followed by [[names], [values of
// each row]...], as WebKit's copying of the reply grows with its length; for
// raw bytes (a file read whole) "b" followed by their Base64. No JSON text
// begins with either letter. Rejected: the failure's envelope as JSON, or a
// rejection's plain text, as ipc:// answers them with a non-2xx status.
struct MessageAnswer {
  bool resolved = true;
  std::string text;
};
MessageAnswer message_answer(const Outcome& outcome);

}  // namespace talvoris::app
