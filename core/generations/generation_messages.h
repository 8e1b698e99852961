/*
 * Holds the user-facing texts for refusals of the generation commands; the safety-copy failure
 * text adds the system's own error text in parentheses.
 */
#pragma once

#include <string>
#include <string_view>

namespace talvoris::generations::message {

// One text covers both a bad generation and a bad stamp.
inline constexpr std::string_view kBadGenerationOrStamp = "Neplatná generácia alebo čas.";
inline constexpr std::string_view kStrict =
    "Prísny režim – kľúč databázy nie je v trezore Windows, bez hesla sa nedá začať odznova.";
inline constexpr std::string_view kDatabaseNotOpen =
    "Databáza nie je otvorená kľúčom z trezoru Windows – bez hesla sa nedá začať odznova.";
inline constexpr std::string_view kStoredKeyMissing =
    "Kľúč databázy v trezore Windows chýba – bez hesla sa nedá začať odznova.";
inline constexpr std::string_view kStoredKeyMismatch =
    "Kľúč databázy v trezore Windows nesedí – bez hesla sa nedá začať odznova.";
inline constexpr std::string_view kArchiveExists =
    "Archív starých kľúčov tejto generácie už existuje – nič sa neprepísalo.";
inline constexpr std::string_view kOldSecretNeeded =
    "Zadajte staré heslo alebo starý obnovovací kľúč.";

// For a system text "disk full", the message ends with " (disk full)".
inline std::string safety_copy_failed(std::string_view system_text) {
  return "Kópiu pred začatím sa nepodarilo uložiť – nič sa nezmenilo. (" + std::string(system_text) +
         ")";
}

}  // namespace talvoris::generations::message
