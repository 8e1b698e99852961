#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace talvoris::backup {

// The cloud-synchronisation service whose folder holds `path` ("OneDrive",
// "Dropbox", "Google Drive" or "iCloud"), or none. The OneDrive folders
// named by the environment come first, then folder names along the path.
std::optional<std::string> cloud_service_of(std::string_view path,
                                            const platform::Environment& environment);

}  // namespace talvoris::backup
