/*
 * Gathers the store's error texts in one header, as string_view constants or as builders that
 * append a variable part to a fixed lead.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts of the database store. The store's own failures keep their English
// wording, which the user interface matches on; the texts about the database
// file are Slovak, shown to the user as they stand.
namespace talvoris::store::message {

// kWrongKey, kBusy and the texts up to wrong_parameter_count are English, so by the rule above,
// changing any word may break a match in the user interface.
inline constexpr std::string_view kWrongKey =
    "Wrong database key, or the file is not this encrypted database.";
inline constexpr std::string_view kBusy =
    "The database is being read by another connection; compact it later.";
inline constexpr std::string_view kMultipleStatements = "Multiple statements provided";
inline constexpr std::string_view kNoStatement = "No statement provided";
inline constexpr std::string_view kExecuteReturnedResults =
    "Execute returned results - did you mean to call query?";

// For example, unsupported_value("blob") gives "Unsupported value type: blob".
inline std::string unsupported_value(std::string_view value) {
  return "Unsupported value type: " + std::string(value);
}

// wrong_parameter_count(3, 2) ends in "Got 3, needed 2".
inline std::string wrong_parameter_count(std::size_t given, int needed) {
  return "Wrong number of parameters passed to query. Got " + std::to_string(given) +
         ", needed " + std::to_string(needed);
}

inline constexpr std::string_view kDatabaseMissing =
    "Súbor s údajmi kartotéky (talvoris.db) chýba alebo je prázdny – mohol ho odstrániť antivírus "
    "alebo neúplné kopírovanie profilu Windows. Program nič nevytvoril ani neprepísal; kľúče aj "
    "zálohy sú na mieste. Pozrite karanténu antivírusu, alebo údaje obnovte zo zálohy.";

inline constexpr std::string_view kDatabaseExists =
    "Súbor s údajmi kartotéky existuje – nič sa neprepísalo.";

// The SQLite text goes last, in parentheses, after the fixed explanation.
inline std::string cannot_open(std::string_view sqlite_text) {
  return "Databázu kartotéky sa nepodarilo otvoriť – súbor je zrejme otvorený iným programom "
         "(napríklad druhým oknom aplikácie Talvoris alebo synchronizáciou OneDrive) alebo sa "
         "nedá prečítať. Zatvorte ostatné programy a skúste to znova. (Podrobnosť: " +
         std::string(sqlite_text) + ")";
}

// Same pattern: the system's text goes in parentheses after the fixed sentence.
inline std::string mark_not_written(std::string_view system_text) {
  return "Značku novej databázy sa nepodarilo zapísať. (" + std::string(system_text) + ")";
}

}  // namespace talvoris::store::message
