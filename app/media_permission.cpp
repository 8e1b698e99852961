#include "media_permission.h"

#include "navigation_policy.h"

namespace talvoris::app {

bool grants_media(std::string_view page_uri, MediaAsk ask) {
  return allows_top_level(page_uri) && ask.audio && !ask.video && !ask.display;
}

}  // namespace talvoris::app
