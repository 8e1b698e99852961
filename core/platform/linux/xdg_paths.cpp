/*
 * Resolves the user's folders by XDG conventions, reading variables through the environment_
 * lookup; process_environment supplies the real process environment. home falls back from HOME to
 * the password database, and the data, documents and open-copy folders build on it. User folders
 * come from user-dirs.dirs under XDG_CONFIG_HOME or ~/.config, else a fixed name under home.
 */
#include "platform/linux/xdg_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "commands/error_codes.h"
#include "platform/app_identity.h"

namespace talvoris::platform {
namespace {

constexpr std::string_view kNoHome = "Chyba súboru: domovský priečinok sa nedá určiť.";

// XDG ignores relative values.
std::optional<std::filesystem::path> absolute_from(const std::optional<std::string>& value) {
  // Unset, empty or relative values all count as missing, so "relative/dir" falls through to the
  // next source.
  if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

// One value of user-dirs.dirs, a shell-style line: XDG_DOCUMENTS_DIR="$HOME/Dokumenty".
// Only "$HOME/..." and absolute paths are meaningful there.
std::optional<std::filesystem::path> user_dir(const std::filesystem::path& dirs_file,
                                              std::string_view key,
                                              const std::filesystem::path& home) {
  // A missing file reads as no lines and gives nullopt.
  std::ifstream in(dirs_file);
  std::string line;
  std::optional<std::filesystem::path> found;
  // Every matching line is parsed and the last one wins.
  while (std::getline(in, line)) {
    std::string_view text(line);
    // Needs the exact key directly followed by =", so XDG_DOCUMENTS_DIRX never matches
    // XDG_DOCUMENTS_DIR.
    if (!text.starts_with(key) || text.substr(key.size(), 2) != "=\"") continue;
    text.remove_prefix(key.size() + 2);
    if (text.empty() || text.back() != '"') continue;
    text.remove_suffix(1);
    // "$HOME/Downloads" becomes home/"Downloads". Any other form, such as a bare relative path,
    // leaves found unchanged.
    if (text == "$HOME") {
      found = home;
    } else if (text.starts_with("$HOME/")) {
      found = home / std::string(text.substr(6));
    } else if (text.starts_with("/")) {
      found = std::filesystem::path(std::string(text));
    }
  }
  return found;
}

}  // namespace

Environment process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

Result<std::filesystem::path> XdgPaths::home() const {
  if (auto home = absolute_from(environment_("HOME"))) return *home;
  // Checked for null before use; a relative pw_dir is refused too.
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
    if (auto home = absolute_from(std::string(entry->pw_dir))) return *home;
  }
  return Error{code::other, std::string(kNoHome)};
}

Result<std::filesystem::path> XdgPaths::data_folder() const {
  if (auto base = absolute_from(environment_("XDG_DATA_HOME"))) {
    return *base / kAppIdentifier;
  }
  auto home_folder = home();
  // The home error is passed on unchanged.
  if (!home_folder) return home_folder;
  return *home_folder / ".local" / "share" / kAppIdentifier;
}

std::optional<std::filesystem::path> XdgPaths::user_folder(std::string_view key,
                                                           std::string_view fallback) const {
  auto home_folder = home();
  if (!home_folder) return std::nullopt;
  std::filesystem::path config = *home_folder / ".config";
  if (auto base = absolute_from(environment_("XDG_CONFIG_HOME"))) config = *base;
  // An entry in user-dirs.dirs wins over the fallback name, whether or not that folder exists.
  if (auto folder = user_dir(config / "user-dirs.dirs", key, *home_folder)) return *folder;
  return *home_folder / fallback;
}

Result<std::filesystem::path> XdgPaths::documents_folder() const {
  // With no home, documents falls back to data_folder, which still succeeds if XDG_DATA_HOME is
  // set.
  if (auto documents = user_folder("XDG_DOCUMENTS_DIR", "Documents")) return *documents;
  return data_folder();
}

std::optional<std::filesystem::path> XdgPaths::downloads_folder() const {
  return user_folder("XDG_DOWNLOAD_DIR", "Downloads");
}

std::optional<std::filesystem::path> XdgPaths::desktop_folder() const {
  return user_folder("XDG_DESKTOP_DIR", "Desktop");
}

Result<std::filesystem::path> XdgPaths::open_copies_folder() const {
  constexpr std::string_view kOpened = "otvorene";
  // The runtime folder is used only if it is an existing directory. XDG_CACHE_HOME is taken
  // without that check.
  if (auto runtime = absolute_from(environment_("XDG_RUNTIME_DIR"))) {
    std::error_code error;
    if (std::filesystem::is_directory(*runtime, error)) return *runtime / kAppIdentifier / kOpened;
  }
  if (auto cache = absolute_from(environment_("XDG_CACHE_HOME"))) {
    return *cache / kAppIdentifier / kOpened;
  }
  auto home_folder = home();
  if (!home_folder) return home_folder;
  return *home_folder / ".cache" / kAppIdentifier / kOpened;
}

}  // namespace talvoris::platform
