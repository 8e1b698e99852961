/*
 * Checks allows_navigation with a table of targets and current pages. Also checks that
 * allows_top_level accepts only an app page.
 */
#include "navigation_policy.h"

#include <gtest/gtest.h>

namespace talvoris::app {
namespace {

constexpr std::string_view kPage = "app://localhost/index.html";

TEST(NavigationPolicy, FramesOfOurPageMayShowWhatFrameSrcAllows) {
  struct Case {
    std::string_view uri;
    std::string_view page;
    bool allowed;
  };
  const Case cases[] = {
      {"app://localhost/index.html", "", true},
      {"app://localhost/index.html", kPage, true},
      {"blob:app://localhost/6a0c4a5e-8f43-4a3b-9d1c-1f2e3d4c5b6a", kPage, true},
      {"tlfile://localhost/soubor/01HX", kPage, true},
      // Not inside our page: before it has loaded, or from another one.
      {"blob:app://localhost/6a0c4a5e", "", false},
      {"tlfile://localhost/soubor/01HX", "tlfile://localhost/x", false},
      {"blob:app://localhost/6a0c4a5e", "blob:app://localhost/other", false},
      // Schemes that frame-src does not name.
      {"https://example.com/", kPage, false},
      {"http://tlfile.localhost/x", kPage, false},
      {"data:text/html,<p>x</p>", kPage, false},
      {"about:blank", kPage, false},
      {"file:///etc/passwd", kPage, false},
      {"javascript:alert(1)", kPage, false},
      {"app://evil/index.html", kPage, false},
      {"BLOB:app://localhost/x", kPage, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allows_navigation(c.uri, c.page), c.allowed) << c.uri << " in " << c.page;
  }
}

TEST(NavigationPolicy, OnlyOurPagesBecomeTheTopLevelDocument) {
  EXPECT_TRUE(allows_top_level("app://localhost/index.html"));
  // blob: and tlfile: are allowed as frames inside our page, yet they never become the top-level
  // document.
  for (std::string_view uri : {"blob:app://localhost/6a0c4a5e", "tlfile://localhost/x",
                               "https://example.com/", "about:blank"}) {
    EXPECT_FALSE(allows_top_level(uri)) << uri;
  }
}

}  // namespace
}  // namespace talvoris::app
