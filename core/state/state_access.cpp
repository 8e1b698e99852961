#include "state/state_access.h"

#include "commands/error_codes.h"
#include "keyfile/key_file_folder.h"
#include "platform/app_identity.h"

namespace talvoris::state {
namespace {

constexpr std::string_view kCatalogChanged =
    "Kartotéka sa medzitým zmenila – databáza sa neotvorila. Skúste to znova.";

}  // namespace

Result<ActiveCatalog> active_catalog(AppState& state) {
  auto catalog = state.catalog.lock();
  if (!catalog) return catalog.error();
  return **catalog;
}

Result<std::optional<keyfile::KeyFile>> current_key_file(AppState& state,
                                                         platform::FileSystem& files) {
  auto catalog = active_catalog(state);
  if (!catalog) return catalog.error();
  auto slot = state.key_file.lock();
  if (!slot) return slot.error();
  if (**slot) return **slot;
  auto loaded = keyfile::load_key_file(files, catalog->folder);
  if (!loaded) return loaded.error();
  **slot = *loaded;
  return std::move(*loaded);
}

std::string database_credential_user(std::string_view catalog_id) {
  std::string user = "database-key";
  if (catalog_id != kMainCatalogId) user += "-" + std::string(catalog_id);
  return user;
}

Result<StoredDatabaseKey> read_stored_database_key(platform::CredentialStore& credentials,
                                                   std::string_view catalog_id) {
  StoredDatabaseKey stored;
  auto lookup = credentials.read(kAppIdentifier, database_credential_user(catalog_id),
                                 [&stored](auto bytes) {
                                   stored.key = crypto::DatabaseKey::adopt(crypto::SecretBytes(bytes));
                                 });
  if (!lookup) return lookup.error();
  if (*lookup == platform::CredentialStore::Lookup::missing) return stored;
  stored.state = stored.key ? StoredDatabaseKey::State::found : StoredDatabaseKey::State::wrong_length;
  return stored;
}

Status install_connection(AppState& state, const ActiveCatalog& opened_for,
                          store::Database database) {
  auto now_active = active_catalog(state);
  if (!now_active) return now_active.error();
  auto slot = state.connection.lock();
  if (!slot) return slot.error();
  // The catalogue cannot change while this slot is held: a switch empties it.
  if (!(*now_active == opened_for)) return Error{code::other, std::string(kCatalogChanged)};
  **slot = std::move(database);
  return success();
}

bool database_open(AppState& state) {
  auto slot = state.connection.lock();
  return slot && (*slot)->has_value();
}

Status check_attempts(AppState& state, const platform::Clock& clock) {
  auto limiter = state.limiter.lock();
  if (!limiter) return limiter.error();
  return (*limiter)->check(clock.monotonic());
}

void record_attempt(AppState& state, const platform::Clock& clock, const Status& outcome) {
  if (auto limiter = state.limiter.lock()) (*limiter)->record(outcome, clock.monotonic());
}

}  // namespace talvoris::state
