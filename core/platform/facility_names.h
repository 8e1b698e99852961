#pragma once

#include <string>
#include <string_view>

namespace talvoris::platform {

// The system's texts name Windows facilities ("trezor Windows"). This build
// names its own instead; only the facility's name changes, never the rest of
// a text. Applied to every message before it leaves the core.
std::string with_platform_facilities(std::string_view text);

}  // namespace talvoris::platform
