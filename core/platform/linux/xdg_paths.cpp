#include "platform/linux/xdg_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "commands/error_codes.h"
#include "platform/app_identity.h"

namespace talvoris::platform {
namespace {

constexpr std::string_view kNoHome = "Chyba súboru: domovský priečinok sa nedá určiť.";

// XDG ignores relative values.
std::optional<std::filesystem::path> absolute_from(const std::optional<std::string>& value) {
  if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
  return std::filesystem::path(*value);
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
  if (!home_folder) return home_folder;
  return *home_folder / ".local" / "share" / kAppIdentifier;
}

}  // namespace talvoris::platform
