#pragma once

#include <string>
#include <string_view>

namespace talvoris::vault::message {

inline constexpr std::string_view kNotInitialized = "Prax ešte nie je nastavená.";
inline constexpr std::string_view kLocked = "Záznamy sú zamknuté.";
inline constexpr std::string_view kAlreadySetUp = "Prax je už nastavená – nič sa neprepísalo.";
inline constexpr std::string_view kInvalidRecoveryKey = "Neplatný obnovovací kľúč.";

inline std::string catalog_not_created(std::string_view system_text) {
  return "Kartotéku sa nepodarilo založiť. (" + std::string(system_text) + ")";
}

}  // namespace talvoris::vault::message
