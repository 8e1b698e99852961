#pragma once

#include <string_view>

namespace talvoris::backup {

inline constexpr std::string_view kArchivePrefix = "talvoris-zaloha-";
inline constexpr std::string_view kArchiveExtension = ".talvoris";

// Whether a file name is one of our backup archives: "talvoris-zaloha-",
// then ASCII letters, digits, "-" or "_", then ".talvoris"; at most 80 bytes.
bool is_archive_name(std::string_view name);

}  // namespace talvoris::backup
