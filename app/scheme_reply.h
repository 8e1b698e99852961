#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <string>

namespace talvoris::app {

// Finishes a custom-scheme request with a complete answer. Call it on the
// main thread only; WebKit's scheme requests are not thread-safe.
void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           const std::string& content_type, GBytes* body,
                           const std::map<std::string, std::string>& headers);

}  // namespace talvoris::app
