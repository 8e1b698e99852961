/*
 * Fixed names for the product, its version string, its identifier and its main window's label.
 */
#pragma once

#include <string_view>

namespace talvoris {

inline constexpr std::string_view kProductName = "Talvoris";
inline constexpr std::string_view kAppVersion = "0.6.2";
inline constexpr std::string_view kAppIdentifier = "eu.talvoris.app";
inline constexpr std::string_view kMainWindowLabel = "main";

}  // namespace talvoris
