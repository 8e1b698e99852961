#pragma once

#include <string_view>

namespace talvoris::app {

// The origin of the program's own pages, and the one check that every way
// into the core (ipc://, the message channel) and the page extension make of
// the page they serve. Header-only: the page extension runs in WebKit's web
// process and links nothing of the core.
inline constexpr std::string_view kAppOrigin = "app://localhost";

inline bool is_app_page(std::string_view page_uri) {
  return page_uri.starts_with(kAppOrigin) && page_uri.substr(kAppOrigin.size()).starts_with('/');
}

}  // namespace talvoris::app
