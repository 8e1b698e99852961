/*
 * Decides whether a path lies inside a cloud-synchronised folder. cloud_service_of first compares
 * the whole normalised path with the OneDrive roots named in three environment variables. It then
 * walks the path's components from the left, lower-cases each one, and maps known folder names to
 * a service. The first match wins. Matching ignores case for ASCII letters and for Ô only; other
 * non-ASCII text must match byte for byte.
 */
#include "backup/cloud_folders.h"

#include <array>

namespace talvoris::backup {
namespace {

// ASCII lower case and forward slashes: folder names are matched like that.
std::string normalised(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    // Turns backslashes into slashes so that Windows and POSIX separators compare alike.
    if (c == '\\') c = '/';
    // Only ASCII letters change, so the bytes of multi-byte UTF-8 characters pass through
    // untouched.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

// Lower-cases Slovak "Môj disk" too, which ASCII lower-casing would miss.
std::string lower_component(std::string_view component) {
  std::string result = normalised(component);
  // These are the two-byte UTF-8 forms of Ô and ô.
  const std::string_view upper_o_circumflex = "\xC3\x94", lower_o_circumflex = "\xC3\xB4";
  // The search resumes at the replaced spot; the replacement has the same length and holds no Ô,
  // so nothing is skipped or found twice.
  for (auto at = result.find(upper_o_circumflex); at != std::string::npos;
       at = result.find(upper_o_circumflex, at)) {
    result.replace(at, upper_o_circumflex.size(), lower_o_circumflex);
  }
  return result;
}

std::optional<std::string> service_of_component(const std::string& name) {
  // Accepts a bare "onedrive" and names that extend it with " -" or "-", such as "onedrive -
  // poradňa" or "onedrive-osobné". The Dropbox name, by contrast, must match exactly.
  if (name == "onedrive" || name.starts_with("onedrive -") || name.starts_with("onedrive-")) {
    return "OneDrive";
  }
  if (name == "dropbox") return "Dropbox";
  if (name == "google drive" || name == "googledrive" || name == "my drive" ||
      name == "m\xC3\xB4j disk") {
    return "Google Drive";
  }
  if (name == "icloud drive" || name == "iclouddrive") return "iCloud";
  return std::nullopt;
}

bool is_ordinary(std::string_view component) {
  // Empty components come from a leading or doubled separator. These, together with "." and "..",
  // are skipped rather than matched.
  if (component.empty() || component == "." || component == "..") return false;
  // A drive such as "C:" is not a folder name.
  return !(component.size() == 2 && component[1] == ':');
}

}  // namespace

std::optional<std::string> cloud_service_of(std::string_view path,
                                            const platform::Environment& environment) {
  std::string norm = normalised(path);
  for (const char* variable : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"}) {
    auto value = environment(variable);
    // An unset variable, or one holding only blanks and tabs, names no root and is skipped.
    if (!value || value->find_first_not_of(" \t") == std::string::npos) continue;
    std::string root = normalised(*value);
    while (!root.empty() && root.back() == '/') root.pop_back();
    // Appending "/" keeps a sibling such as "c:/x/onedrive2" from matching the root
    // "c:/x/onedrive".
    if (norm == root || norm.starts_with(root + "/")) return "OneDrive";
  }
  // The walk runs over the original path; each component is lowered on its own by lower_component.
  std::string_view rest = path;
  while (!rest.empty()) {
    // Either separator ends a component, so mixed-separator paths split correctly.
    auto end = rest.find_first_of("/\\");
    std::string_view component = rest.substr(0, end);
    if (is_ordinary(component)) {
      if (auto service = service_of_component(lower_component(component))) return service;
    }
    // The last component has already been checked, so the walk stops here.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return std::nullopt;
}

}  // namespace talvoris::backup
