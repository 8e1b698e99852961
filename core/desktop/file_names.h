#pragma once

#include <span>
#include <string_view>

namespace talvoris::desktop {

// A file name the user interface may ask us to write: 1 to 120 bytes, not
// starting with ".", only letters and digits of any script and the
// characters " ._-()", ending in one of `extensions` (letter case counts).
bool is_allowed_file_name(std::string_view name, std::span<const std::string_view> extensions);

}  // namespace talvoris::desktop
