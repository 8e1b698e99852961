#include "media_permission.h"

#include <gtest/gtest.h>

namespace talvoris::app {
namespace {

struct Case {
  const char* page;
  MediaAsk ask;
  bool granted;
};

TEST(MediaPermission, GrantsOnlyTheMicrophoneToOurPage) {
  // Adding video or display to audio refuses the whole ask. blob: and tlfile: pages are refused
  // too, because only a top-level app page may record.
  const Case cases[] = {
      {"app://localhost/index.html", {.audio = true}, true},
      {"app://localhost/index.html#/notes", {.audio = true}, true},
      {"app://localhost/index.html", {.video = true}, false},
      {"app://localhost/index.html", {.audio = true, .video = true}, false},
      {"app://localhost/index.html", {.audio = true, .display = true}, false},
      {"app://localhost/index.html", {.display = true}, false},
      {"app://localhost/index.html", {}, false},
      {"tlfile://localhost/preview.html", {.audio = true}, false},
      {"blob:app://localhost/1234", {.audio = true}, false},
      {"https://example.invalid/", {.audio = true}, false},
      {"app://evil/index.html", {.audio = true}, false},
      {"", {.audio = true}, false},
  };
  for (const Case& c : cases) {
    // The message prints all three flags, since the page alone does not tell the cases apart.
    EXPECT_EQ(grants_media(c.page, c.ask), c.granted) << c.page << " audio " << c.ask.audio
                                                       << " video " << c.ask.video << " display "
                                                       << c.ask.display;
  }
}

}  // namespace
}  // namespace talvoris::app
