/*
 * Maps an HTTP status code to its standard reason phrase by a linear search over a fixed table of
 * redirect, client-error and server-error statuses.
 */
#include "platform/http_client.h"

#include <algorithm>
#include <array>
#include <utility>

namespace talvoris::platform {

std::string_view reason_phrase(int status) {
  // Holds only 3xx, 4xx and 5xx statuses, so a success such as 200 or an informational 101 finds
  // no phrase here.
  static constexpr std::array<std::pair<int, std::string_view>, 41> kPhrases{{
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Payload Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {421, "Misdirected Request"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {511, "Network Authentication Required"},
  }};
  // The first entry whose status equals `status` is taken; for 404 the scan stops at "Not Found".
  auto found = std::find_if(kPhrases.begin(), kPhrases.end(),
                            [status](const auto& entry) { return entry.first == status; });
  // An unlisted status such as 418 gets a default-constructed, empty view rather than a null
  // pointer.
  return found == kPhrases.end() ? std::string_view() : found->second;
}

}  // namespace talvoris::platform
