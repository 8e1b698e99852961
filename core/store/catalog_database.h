#pragma once

#include <filesystem>
#include <string_view>

#include "commands/error.h"
#include "store/database.h"

namespace talvoris::store {

inline constexpr std::string_view kDatabaseFileName = "talvoris.db";
// Present only between setting up a practice and its first open: it says a
// missing or empty database file here is expected and may be created.
inline constexpr std::string_view kNewDatabaseMarkName = "talvoris.db.nova";

enum class MissingFileCheck { enforce, skip };

// Opens the catalogue's database. With the check enforced, a database file
// that is missing or empty is created only when the new-database mark is
// there; otherwise "db-missing", and nothing is created. Without the mark
// SQLite is not allowed to create the file either, so one that vanishes after
// the check is reported, not replaced by an empty one. A key that does not
// fit gives "db-key"; any other SQLite failure "db-open". The mark stays: the
// caller forgets it once the database is installed.
Result<Database> open_catalog_database(const std::filesystem::path& catalog_folder,
                                       const crypto::DatabaseKey& key, MissingFileCheck check);

// Removes the new-database mark after the database it allowed has been
// opened and installed; a failure is ignored (the next open finds the file).
void forget_new_database_mark(const std::filesystem::path& catalog_folder);

// Writes the new-database mark, unless a non-empty database file is already
// there ("exists"; nothing is written).
Status mark_new_database(const std::filesystem::path& catalog_folder);

// Writes the mark without looking at the database file, for a caller that has
// made sure there is none. A failure carries the system's text alone, so the
// caller can say in its own words what could not be set up.
Status write_new_database_mark(const std::filesystem::path& catalog_folder);

}  // namespace talvoris::store
