/*
 * Opens a catalogue's keyed SQLite database and manages the mark file that permits a missing or
 * empty database file to be created. open_catalog_database works out from the check mode and the
 * mark whether creation is allowed, refuses a missing or empty file otherwise, and maps open
 * failures to db-missing or db-open. mark_new_database refuses to write the mark over a file that
 * holds data.
 */
#include "store/catalog_database.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "commands/error_codes.h"
#include "store/store_messages.h"
#include "platform/private_folders.h"

namespace talvoris::store {

namespace {

namespace fs = std::filesystem;

// unknown covers any status or size error other than a missing file.
enum class FileState { missing_or_empty, holds_data, unknown };

FileState database_file_state(const fs::path& file) {
  std::error_code error;
  fs::file_status status = fs::status(file, error);
  // Not found is tested before the error code, so a missing file is never reported as unknown,
  // even if an error came with it.
  if (status.type() == fs::file_type::not_found) return FileState::missing_or_empty;
  if (error) return FileState::unknown;
  std::uintmax_t size = fs::file_size(file, error);
  if (error) return FileState::unknown;
  return size == 0 ? FileState::missing_or_empty : FileState::holds_data;
}

bool mark_exists(const fs::path& catalog_folder) {
  std::error_code ignored;
  // An error while checking counts as no mark.
  return fs::exists(catalog_folder / kNewDatabaseMarkName, ignored);
}

}  // namespace

Result<Database> open_catalog_database(const fs::path& catalog_folder, const crypto::DatabaseKey& key,
                                       MissingFileCheck check) {
  (void)platform::create_private_folders(catalog_folder);  // the open says why it failed
  fs::path file = catalog_folder / kDatabaseFileName;
  // skip always allows creation; enforce allows it only while the mark exists.
  bool may_create = check == MissingFileCheck::skip || mark_exists(catalog_folder);
  // A file we cannot examine counts as present: SQLite then reports why it
  // cannot be opened, and nothing is created in its place.
  if (!may_create && database_file_state(file) == FileState::missing_or_empty) {
    return Error{code::db_missing, std::string(message::kDatabaseMissing)};
  }

  auto database = may_create ? Database::open(file, key) : Database::open_existing(file, key);
  if (!database) {
    Error error = std::move(database).take_error();
    // The file went missing between the check and the open.
    if (!may_create && database_file_state(file) == FileState::missing_or_empty) {
      return Error{code::db_missing, std::string(message::kDatabaseMissing)};
    }
    // Only SQL-coded errors are rewritten to db-open with the SQLite text added; any other code,
    // such as a key error, passes through unchanged.
    if (error.code == code::sql) return Error{code::db_open, message::cannot_open(error.message)};
    return error;
  }
  return database;
}

void forget_new_database_mark(const fs::path& catalog_folder) {
  std::error_code ignored;
  fs::remove(catalog_folder / kNewDatabaseMarkName, ignored);
}

Status mark_new_database(const fs::path& catalog_folder) {
  // Missing, empty and unexaminable files all allow the mark; only a file known to hold data
  // blocks it.
  if (database_file_state(catalog_folder / kDatabaseFileName) == FileState::holds_data) {
    return Error{code::exists, std::string(message::kDatabaseExists)};
  }
  auto written = write_new_database_mark(catalog_folder);
  // The bare system text from write_new_database_mark is wrapped in the mark-not-written message.
  if (!written) return Error{code::other, message::mark_not_written(written.error().message)};
  return success();
}

Status write_new_database_mark(const fs::path& catalog_folder) {
  fs::path mark = catalog_folder / kNewDatabaseMarkName;
  // Opening in "wb" mode and closing at once leaves an empty file, or truncates a mark already
  // there.
  std::FILE* file = std::fopen(mark.c_str(), "wb");
  if (file == nullptr || std::fclose(file) != 0) {
    // errno gives the reason from whichever of fopen and fclose failed.
    return Error{code::other, std::error_code(errno, std::generic_category()).message()};
  }
  return success();
}

}  // namespace talvoris::store
