/*
 * Implements both checks on top of is_app_page. App pages are always allowed. blob: and tlfile:
 * are allowed only while an app page is showing, and never at the top level.
 */
#include "navigation_policy.h"

#include <array>

#include "app_origin.h"

namespace talvoris::app {
namespace {

// The schemes of frame-src, in app_config.cpp's policy.
constexpr std::array<std::string_view, 2> kFrameSchemes = {"blob:", "tlfile:"};

// The prefix match is case-sensitive, so "BLOB:" fails.
bool is_frame_source(std::string_view uri) {
  for (std::string_view scheme : kFrameSchemes) {
    if (uri.starts_with(scheme)) return true;
  }
  return false;
}

}  // namespace

bool allows_navigation(std::string_view uri, std::string_view page_uri) {
  if (is_app_page(uri)) return true;
  return is_frame_source(uri) && is_app_page(page_uri);
}

bool allows_top_level(std::string_view uri) { return is_app_page(uri); }

}  // namespace talvoris::app
