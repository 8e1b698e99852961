#pragma once

#include <string_view>

namespace talvoris::app {

// What the web view may load. The top-level document is always a page of
// app://. Frames may also show what the content-security policy's frame-src
// allows (blob: and tlfile:, such as an HTML preview made in the page or a
// stored document), but only inside our own page.
//
// WebKitGTK asks about every navigation, frames included, without saying
// which frame it is for; whether a document becomes the top-level one is
// known only at its response. So a navigation is checked against the page
// that is showing, and a response against the top level.

// A navigation to `uri` while the view shows `page_uri`.
bool allows_navigation(std::string_view uri, std::string_view page_uri);

// A response that would become the top-level document.
bool allows_top_level(std::string_view uri);

}  // namespace talvoris::app
