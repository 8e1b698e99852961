/*
 * Fixed Slovak texts that catalogue commands give the user when a catalogue is missing, misnamed,
 * one too many, not removable, or its records are still locked.
 */
#pragma once

#include <string_view>

namespace talvoris::catalogs::message {

inline constexpr std::string_view kNotFound = "Kartotéka sa nenašla.";
// Keep the stated range in step with kMaxNameCharacters, which clean_catalog_name enforces.
inline constexpr std::string_view kBadName = "Názov kartotéky má 1 až 60 znakov.";
inline constexpr std::string_view kTooMany = "Viac kartoték sa pridať nedá.";
inline constexpr std::string_view kHoldsData = "Kartotéku s údajmi nemožno odstrániť.";
inline constexpr std::string_view kDeleteOnlyOpen = "Zmazať sa dá len otvorená kartotéka.";
inline constexpr std::string_view kUnlockFirst = "Najprv odomknite záznamy heslom.";

}  // namespace talvoris::catalogs::message
