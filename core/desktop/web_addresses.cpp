/*
 * Decides whether an address may be opened in the browser: it must begin with one of two
 * configured site roots followed by "/", and the rest must pass that site's own path check.
 */
#include "desktop/web_addresses.h"

namespace talvoris::desktop {
namespace {

constexpr std::size_t kMaxVendorPath = 120;
constexpr std::string_view kLawPrefix = "/static/SK/ZZ/";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// The path after the site root, when the address is on exactly that host.
// Without the "/" check, a root followed by ".evil.example" would be another
// host.
bool path_on(std::string_view address, std::string_view root, std::string_view& path) {
  // An empty root would be a prefix of every address, so it matches none.
  if (root.empty() || !address.starts_with(root)) return false;
  path = address.substr(root.size());
  return path.starts_with("/");
}

bool is_vendor_page(std::string_view path) {
  // Paths over 120 bytes or containing ".." fail; query strings and percent escapes fail too,
  // because "?", "=" and "%" are not in the allowed set.
  if (path.size() > kMaxVendorPath || path.find("..") != std::string_view::npos) return false;
  for (char c : path) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '#' ||
                   c == '-' || c == '.' || c == '/' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

// <four-digit year>/<one to four digits>/<eight digits>.html or .print.html
bool is_law_document(std::string_view path) {
  if (!path.starts_with(kLawPrefix)) return false;
  path.remove_prefix(kLawPrefix.size());
  // For "/static/SK/ZZ/1234/56/12345678.html" the two slashes split off year "1234", number "56"
  // and file "12345678.html"; any further "/" stays in the file part and fails the digit check.
  auto first = path.find('/');
  if (first == std::string_view::npos) return false;
  auto second = path.find('/', first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view year = path.substr(0, first);
  std::string_view number = path.substr(first + 1, second - first - 1);
  std::string_view file = path.substr(second + 1);
  std::string_view date;
  // ".print.html" is tested first because it also ends in ".html"; 11 and 5 are the two suffix
  // lengths.
  if (file.ends_with(".print.html")) {
    date = file.substr(0, file.size() - 11);
  } else if (file.ends_with(".html")) {
    date = file.substr(0, file.size() - 5);
  } else {
    return false;
  }
  return year.size() == 4 && all_digits(year) && !number.empty() && number.size() <= 4 &&
         all_digits(number) && date.size() == 8 && all_digits(date);
}

}  // namespace

bool is_openable_address(std::string_view address, const WebSites& sites) {
  std::string_view path;
  if (path_on(address, sites.vendor, path)) return is_vendor_page(path);
  if (path_on(address, sites.legislation, path)) return is_law_document(path);
  return false;
}

}  // namespace talvoris::desktop
