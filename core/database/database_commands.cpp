/*
 * Registers the database commands. db_create_empty marks the active catalogue's folder for a new
 * database. db_open checks the vault's key file, takes the database key from the credential store,
 * opens the catalogue database with it and installs the connection into the shared state. The SQL
 * commands come from the shared SQL family, and compaction runs on the worker pool; both work only
 * while a connection is open.
 */
#include "database/database_commands.h"

#include "commands/error_codes.h"
#include "state/sql_command_family.h"
#include "state/state_access.h"
#include "state/state_messages.h"
#include "store/catalog_database.h"

namespace talvoris::database {
namespace {

using state::message::kDatabaseClosed;
constexpr std::string_view kStrict = "Prísny režim – kalendár a kontakty sa otvoria po zadaní hesla.";
constexpr std::string_view kKeyMissing = "Kľúč databázy v trezore Windows chýba – odomknite heslom.";
constexpr std::string_view kKeyMismatch = "Kľúč databázy v trezore Windows nesedí – odomknite heslom.";

// Uses the key_missing code with the mismatch text, so callers get one code whether the stored key
// is absent or unusable; only the message differs.
Error key_mismatch() { return Error{code::key_missing, std::string(kKeyMismatch)}; }

// The stored database key, or why there is none usable.
Result<crypto::DatabaseKey> stored_database_key(DatabaseServices& db, std::string_view catalog_id) {
  auto stored = state::read_stored_database_key(db.credentials, catalog_id);
  if (!stored) return stored.error();
  switch (stored->state) {
    case state::StoredDatabaseKey::State::missing:
      return Error{code::key_missing, std::string(kKeyMissing)};
    case state::StoredDatabaseKey::State::wrong_length:
      return key_mismatch();
    case state::StoredDatabaseKey::State::found:
      break;
  }
  return std::move(*stored->key);
}

Result<Json> open(DatabaseServices& db) {
  // When the database is already open this succeeds without touching anything, so a repeated
  // db_open is harmless.
  if (state::database_open(db.state)) return Json();
  auto basis = state::VaultCommit::capture(db.state, db.files);
  if (!basis) return basis.error();
  if (!basis->key_file) {
    return Error{code::not_initialized, std::string(state::message::kNotInitialized)};
  }
  if (basis->key_file->strict) return Error{code::strict, std::string(kStrict)};

  auto key = stored_database_key(db, basis->catalog.id);
  if (!key) return key.error();
  const auto& folder = basis->catalog.folder;
  auto database = store::open_catalog_database(folder, *key, store::MissingFileCheck::enforce);
  if (!database) {
    // A db_key failure from the store means the stored key did not open this database. It is
    // reported the same way as a wrong-length key.
    if (database.error().code == code::db_key) return key_mismatch();
    return database.error();
  }
  if (auto installed = state::install_connection(db.state, *basis, std::move(*database));
      !installed) {
    return installed.error();
  }
  // The new-database mark is dropped only after the connection is installed; any earlier failure
  // leaves the mark in place.
  store::forget_new_database_mark(folder);
  return Json();
}

Result<Json> create_empty(DatabaseServices& db) {
  auto catalog = state::active_catalog(db.state);
  if (!catalog) return catalog.error();
  if (auto marked = store::mark_new_database(catalog->folder); !marked) return marked.error();
  return Json();
}

}  // namespace

void register_database_commands(CommandTable& table, DatabaseServices& services) {
  DatabaseServices* db = &services;
  table.add({"db_create_empty", Execution::direct, {},
             [db](const Request&) { return create_empty(*db); }});
  table.add({"db_open", Execution::direct, {}, [db](const Request&) { return open(*db); }});
  state::register_sql_commands(table, "db", db->state.connection, kDatabaseClosed);
  table.add({"db_compact", Execution::worker, {}, [db](const Request&) {
               return state::with_open_database(db->state.connection, kDatabaseClosed, store::handle_compact);
             }});
}

}  // namespace talvoris::database
