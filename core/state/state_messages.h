#pragma once

#include <string_view>

// Texts of the vault's state that commands of several subsystems answer with.
namespace talvoris::state::message {

inline constexpr std::string_view kNotInitialized = "Prax ešte nie je nastavená.";
inline constexpr std::string_view kLocked = "Záznamy sú zamknuté.";
// A command did its slow part for a catalogue, a key file or an unlocked
// vault that was switched, replaced or locked before it could finish.
inline constexpr std::string_view kVaultChanged = "Kartotéka sa medzitým zmenila – skúste znova.";
inline constexpr std::string_view kDatabaseClosed = "Databáza nie je otvorená.";
inline constexpr std::string_view kDatabaseCatalogChanged =
    "Kartotéka sa medzitým zmenila – databáza sa neotvorila. Skúste to znova.";

}  // namespace talvoris::state::message
