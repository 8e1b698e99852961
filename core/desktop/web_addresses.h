#pragma once

#include <string>
#include <string_view>

namespace talvoris::desktop {

// The sites whose pages the program may open in the browser.
struct WebSites {
  std::string vendor;       // https root of the vendor's web site, no trailing "/"
  std::string legislation;  // https root of the legislation portal's documents
};

// Only a page of the vendor's site (a short plain path) or a law on the
// legislation portal (/static/SK/ZZ/<year>/<number>/<date>.html) may be opened.
bool is_openable_address(std::string_view address, const WebSites& sites);

}  // namespace talvoris::desktop
