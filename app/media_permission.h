#pragma once

#include <string_view>

namespace talvoris::app {

// What a page asks to capture.
struct MediaAsk {
  bool audio = false;
  bool video = false;
  bool display = false;
};

// Our own page may record the microphone for dictation, and nothing else:
// no camera, no screen, and no page other than ours.
bool grants_media(std::string_view page_uri, MediaAsk ask);

}  // namespace talvoris::app
