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
// there; otherwise "db-missing", and nothing is created. After a successful
// open the mark is removed. A key that does not fit gives "db-key"; any other
// SQLite failure "db-open".
Result<Database> open_catalog_database(const std::filesystem::path& catalog_folder,
                                       const crypto::DatabaseKey& key, MissingFileCheck check);

// Writes the new-database mark, unless a non-empty database file is already
// there ("exists"; nothing is written).
Status mark_new_database(const std::filesystem::path& catalog_folder);

// Writes the mark without looking at the database file, for a caller that has
// made sure there is none. A failure carries the system's text alone, so the
// caller can say in its own words what could not be set up.
Status write_new_database_mark(const std::filesystem::path& catalog_folder);

}  // namespace talvoris::store
