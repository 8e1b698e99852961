/*
 * Checks opening_frame against a table of screens and remembered frames, the exact file text with
 * its round trip and the texts it refuses, and that a saved placement is found again by a fresh
 * PlacementFile.
 */
#include "window_placement.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "testing/temp_folder.h"

namespace talvoris::app {
namespace {

// Configured size 1280x840, minimum 960x640.
constexpr WindowLimits kLimits{1280, 840, 960, 640};

TEST(WindowPlacement, OpensFittedToTheWorkAreaOrWhereItWasLeft) {
  struct Case {
    const char* why;
    std::optional<WindowPlacement> remembered;
    Rect work_area;
    Rect expected;
  };
  // On 1920x1080 the default sits at (1920 - 1280) / 2 = 320 and (1080 - 840) / 2 = 120; on the
  // second monitor x is 1920 + 320 = 2240 and y (1200 - 840) / 2 = 180. On 800x600 the minimum
  // exceeds the area, so both offsets stop at zero. The sliver case shares only 70 pixels, below
  // the 120 needed.
  const Case cases[] = {
      {"a large screen: the configured size, centred", std::nullopt, {0, 0, 1920, 1080},
       {320, 120, 1280, 840}},
      {"a 1280x800 screen with a panel: never taller than the work area", std::nullopt,
       {0, 27, 1280, 773}, {0, 27, 1280, 773}},
      {"a tiny screen: the minimum, from the work area's corner", std::nullopt, {0, 0, 800, 600},
       {0, 0, 960, 640}},
      {"a second monitor's work area", std::nullopt, {1920, 0, 1920, 1200},
       {2240, 180, 1280, 840}},
      {"remembered and on screen: kept", WindowPlacement{{100, 50, 1000, 700}, false},
       {0, 0, 1920, 1080}, {100, 50, 1000, 700}},
      {"remembered larger than the screen now: shrunk and moved onto it",
       WindowPlacement{{300, 200, 1900, 1000}, false}, {0, 0, 1280, 800},
       {0, 0, 1280, 800}},
      {"remembered on a monitor that has gone: the default", WindowPlacement{{2500, 100, 1000, 700}, false},
       {0, 0, 1920, 1080}, {320, 120, 1280, 840}},
      {"remembered with only a sliver on screen: the default",
       WindowPlacement{{1850, 100, 1000, 700}, false}, {0, 0, 1920, 1080}, {320, 120, 1280, 840}},
      {"remembered with its title bar above the screen: the default",
       WindowPlacement{{100, -600, 1000, 700}, false}, {0, 0, 1920, 1080}, {320, 120, 1280, 840}},
      {"remembered smaller than the minimum: the minimum", WindowPlacement{{10, 10, 300, 200}, false},
       {0, 0, 1920, 1080}, {10, 10, 960, 640}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(opening_frame(c.remembered, kLimits, c.work_area), c.expected) << c.why;
  }
}

TEST(WindowPlacement, FileTextRoundTripsAndRefusesWhatItDidNotWrite) {
  WindowPlacement placement{{-20, 35, 1400, 900}, true};
  EXPECT_EQ(placement_text(placement),
            "{\"x\":-20,\"y\":35,\"width\":1400,\"height\":900,\"maximized\":true}\n");
  EXPECT_EQ(read_placement(placement_text(placement)), placement);
  // Each text lacks fields, is not an object, has a zero width, a fractional x, a height above
  // 100000 or a non-boolean flag.
  for (const char* text : {"", "[]", "{\"x\":1}", "{\"x\":1,\"y\":2,\"width\":0,\"height\":5,\"maximized\":false}",
                           "{\"x\":1.5,\"y\":2,\"width\":3,\"height\":5,\"maximized\":false}",
                           "{\"x\":1,\"y\":2,\"width\":3,\"height\":99999999999,\"maximized\":false}",
                           "{\"x\":1,\"y\":2,\"width\":3,\"height\":5,\"maximized\":\"yes\"}"}) {
    EXPECT_EQ(read_placement(text), std::nullopt) << text;
  }
}

TEST(WindowPlacement, FileKeepsThePlacementBetweenStarts) {
  testing::TempFolder folder;
  platform::SystemFileSystem files;
  PlacementFile file(files, folder.path() / kPlacementFileName);
  // Nothing has been saved in the new folder yet, so there is nothing to load.
  EXPECT_EQ(file.load(), std::nullopt);
  file.save({{5, 6, 1000, 700}, false});
  // A second PlacementFile on the same path shows the placement came from the file, not from the
  // first object.
  EXPECT_EQ(PlacementFile(files, folder.path() / kPlacementFileName).load(),
            (WindowPlacement{{5, 6, 1000, 700}, false}));
}

}  // namespace
}  // namespace talvoris::app
