/*
 * User-facing error texts for the sealing commands, returned by the handlers and compared verbatim
 * by the tests.
 */
#pragma once

#include <string_view>

namespace talvoris::sealing::message {

inline constexpr std::string_view kRecordNotText = "Záznam nie je text.";
inline constexpr std::string_view kUnreadableSigningRequest = "Neplatná správa na podpis.";
inline constexpr std::string_view kRefusedToSign = "Program odmietol podpísať neznámu správu.";

}  // namespace talvoris::sealing::message
