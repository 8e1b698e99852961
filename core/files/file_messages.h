/*
 * Holds the user-facing texts of the encrypted file store and its commands as string_view
 * constants, which the commands return as error messages and the tests compare word for word.
 * Texts ending in ": " are prefixes that have a reason appended after them.
 */
#pragma once

#include <string_view>

// Texts of the encrypted file store and its commands.
namespace talvoris::files::message {

inline constexpr std::string_view kBadFileId = "Neplatné id súboru.";
inline constexpr std::string_view kNoFile = "Súbor neexistuje.";
inline constexpr std::string_view kDamagedRecord = "Záznam súboru je poškodený.";
inline constexpr std::string_view kNoOwner = "Vlastník súboru neexistuje.";
inline constexpr std::string_view kOldKey =
    "Zamknuté starým heslom – vrátite to v Nastaveniach › Staré záznamy.";
inline constexpr std::string_view kDatabaseClosed = "Databáza nie je otvorená.";
// For whole reads; the tests refuse 25 MiB + 1 byte, whether taken from the size column or from
// the real content.
inline constexpr std::string_view kTooLargeToRead = "Súbor je väčší ako 25 MB.";
// For in-memory imports of more than 25 MiB; importing from a picked file has no such limit.
inline constexpr std::string_view kTooLargeToImport =
    "Súbor je väčší ako 25 MB – pridajte ho tlačidlom Pridať súbor.";
inline constexpr std::string_view kTooLargeForMemory = "Súbor je väčší ako 2 GB.";

// Returned when a path was not picked in this process.
inline constexpr std::string_view kNotPicked = "Prečítať sa dá len súbor, ktorý ste práve vybrali.";
// Returned for a path not imported in this process, or one already deleted once.
inline constexpr std::string_view kNotImported = "Zmazať sa dá len súbor, ktorý ste práve pridali.";
// The tests check that refused imports start with this prefix.
inline constexpr std::string_view kCannotOpenSource = "Súbor sa nedá otvoriť: ";
inline constexpr std::string_view kCannotReadSource = "Súbor sa nedá prečítať: ";
inline constexpr std::string_view kBadContent = "Neplatný obsah súboru.";
inline constexpr std::string_view kCannotDeleteOriginal = "Pôvodný súbor sa nepodarilo zmazať: ";
inline constexpr std::string_view kCannotOpenCopy = "Súbor sa nepodarilo otvoriť: ";
inline constexpr std::string_view kRefusedToOpen =
    "Tento typ súboru sa z bezpečnostných dôvodov nedá otvoriť v inom programe.";
// Carries no prefix of its own.
inline constexpr std::string_view kNotRegularFile = "nie je obyčajný súbor";
inline constexpr std::string_view kCannotReadFolder = "Priečinok sa nedá prečítať: ";
inline constexpr std::string_view kTooManyFiles =
    "V priečinku je viac ako 5 000 súborov – vyberte menší priečinok.";

}  // namespace talvoris::files::message
