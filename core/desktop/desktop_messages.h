/*
 * Holds the user-facing Slovak texts of the desktop commands as constants. Two builders append a
 * system message or a refused file name to a fixed prefix. The locked text is shared with the
 * state messages.
 */
#pragma once

#include <string>
#include <string_view>

#include "state/state_messages.h"

namespace talvoris::desktop::message {

inline constexpr std::string_view kAddressRefused = "Táto adresa sa z programu neotvára.";
inline constexpr std::string_view kNoFolder = "priečinok neexistuje";
inline constexpr std::string_view kPickFirst = "Najprv vyberte, kam sa má súbor uložiť.";
inline constexpr std::string_view kBadContents = "Neplatný obsah súboru.";
using state::message::kLocked;
inline constexpr std::string_view kNoClipboard = "Schránka nie je k dispozícii.";
inline constexpr std::string_view kNoDialogs = "Dialóg na výber súboru nie je k dispozícii.";
inline constexpr std::string_view kNoWindow = "Okno programu nie je k dispozícii.";

// The system's text is appended unchanged.
inline std::string browser_failed(std::string_view system_text) {
  return "Prehliadač sa nepodarilo otvoriť: " + std::string(system_text);
}

inline std::string bad_file_name(std::string_view name) {
  return "Neplatný názov súboru: " + std::string(name);
}

}  // namespace talvoris::desktop::message
