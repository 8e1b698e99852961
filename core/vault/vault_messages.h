/*
 * Texts the vault's commands return to the user, with the locked and not-initialized texts taken
 * over from the state messages.
 */
#pragma once

#include <string>
#include <string_view>

#include "state/state_messages.h"

namespace talvoris::vault::message {

using state::message::kLocked;
using state::message::kNotInitialized;
inline constexpr std::string_view kAlreadySetUp = "Prax je už nastavená – nič sa neprepísalo.";
inline constexpr std::string_view kBeingSetUp = "Prax sa práve zakladá.";
inline constexpr std::string_view kInvalidRecoveryKey = "Neplatný obnovovací kľúč.";

// Appends the system's error text in parentheses to the fixed sentence.
inline std::string catalog_not_created(std::string_view system_text) {
  return "Kartotéku sa nepodarilo založiť. (" + std::string(system_text) + ")";
}

}  // namespace talvoris::vault::message
