#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app_origin.h"
#include "commands/dispatcher.h"

namespace talvoris::app {

inline constexpr std::string_view kIpcKeyHeader = "x-talvoris-key";

// What the bridge knows about one request to ipc://.
struct IpcRequest {
  std::string method;
  std::string uri;       // ipc://localhost/<command>
  std::string page_uri;  // the page of the web view that sent it
  std::map<std::string, std::string> headers;  // names in lower case
  std::vector<std::uint8_t> body;
};

struct IpcResponse {
  int status = 200;
  std::string content_type;
  std::string body;
};

// A request the bridge answers itself: a CORS preflight, or a refusal.
struct Answered {
  IpcResponse response;
};

// Turns a request into a call. Only pages of app:// that carry this launch's
// key may call: another origin, a missing or wrong key, or a foreign method is
// refused before anything is dispatched. JSON bodies are the arguments; an
// octet-stream body is passed raw with empty arguments; it is moved out of
// `request`, so the only copy is the one the command wipes. A JSON body is
// wiped once parsed; the parsed arguments are wiped by the dispatcher.
std::variant<Call, Answered> read_ipc_request(IpcRequest& request, std::string_view launch_key);

// The answer for a call's outcome: the result as JSON (raw bytes for a
// binary result, such as a file read whole); a failure as its
// envelope; a rejection as plain text; the latter two with a non-2xx status.
IpcResponse ipc_response(const Outcome& outcome);

// The check both channels share besides is_app_page(): this launch's key
// (compared in constant time; an empty key never matches).
bool launch_key_matches(std::string_view given, std::string_view launch_key);

inline constexpr std::string_view kRefused = "Volanie odmietnuté.";
inline constexpr std::string_view kBadBody = "Telo volania nie je platný JSON.";

// Headers every ipc:// answer carries.
std::map<std::string, std::string> ipc_cors_headers();

}  // namespace talvoris::app
