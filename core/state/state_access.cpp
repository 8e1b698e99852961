/*
 * Helpers that each lock only the AppState slots they need, read or compare under them, and
 * release them on return. still_current and install_connection compare the active catalogue and
 * the vault epoch against a VaultBasis, so slow work done on an older basis is turned away.
 * install_connection takes the connection slot before the catalogue slot, the same order
 * VaultCommit takes them in. The other helpers map a catalogue id to a credential user, sort what
 * the credential store returned, and stamp attempt checks and outcomes with the monotonic clock.
 */
#include "state/state_access.h"

#include "commands/error_codes.h"
#include "platform/app_identity.h"
#include "state/state_messages.h"
#include "state/vault_commit.h"

namespace talvoris::state {

// Returned by value, so the catalogue slot is already released when the caller uses the result.
Result<ActiveCatalog> active_catalog(AppState& state) {
  auto catalog = state.catalog.lock();
  if (!catalog) return catalog.error();
  return (*catalog)->active;
}

Result<std::optional<keyfile::KeyFile>> current_key_file(AppState& state,
                                                         platform::FileSystem& files) {
  // Goes through capture, so the key file is loaded into its slot on first use; only the key file
  // is kept from the basis.
  auto basis = VaultCommit::capture(state, files);
  if (!basis) return basis.error();
  return std::move(basis->key_file);
}

std::string database_credential_user(std::string_view catalog_id) {
  std::string user = "database-key";
  // Example: catalogue id "b" (not the main id) gives "database-key-b"; the main id gives
  // "database-key" alone.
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
  // A missing credential keeps the defaults: state missing and no key.
  if (*lookup == platform::CredentialStore::Lookup::missing) return stored;
  // Bytes were found, but when adopt gave no key the result is wrong_length rather than found.
  stored.state = stored.key ? StoredDatabaseKey::State::found : StoredDatabaseKey::State::wrong_length;
  return stored;
}

Status install_connection(AppState& state, const VaultBasis& opened_for, store::Database database) {
  auto slot = state.connection.lock();
  if (!slot) return slot.error();
  // Compared under the connection slot: a switch or a lock that closes the
  // database needs this slot too, so neither can slip in before the install.
  {
    auto catalog = state.catalog.lock();
    if (!catalog) return catalog.error();
    if (!((*catalog)->active == opened_for.catalog) ||
        (*catalog)->vault_epoch != opened_for.epoch) {
      return Error{code::other, std::string(message::kDatabaseCatalogChanged)};
    }
  }
  **slot = std::move(database);
  return success();
}

Status still_current(AppState& state, const VaultBasis& basis) {
  auto catalog = state.catalog.lock();
  if (!catalog) return catalog.error();
  if (!((*catalog)->active == basis.catalog) || (*catalog)->vault_epoch != basis.epoch) {
    return Error{code::other, std::string(message::kVaultChanged)};
  }
  return success();
}

bool database_open(AppState& state) {
  auto slot = state.connection.lock();
  // A connection slot that cannot be locked counts as closed.
  return slot && (*slot)->has_value();
}

Status check_attempts(AppState& state, const platform::Clock& clock) {
  auto limiter = state.limiter.lock();
  if (!limiter) return limiter.error();
  return (*limiter)->check(clock.monotonic());
}

void record_attempt(AppState& state, const platform::Clock& clock, const Status& outcome) {
  // When the limiter slot cannot be locked, the attempt goes unrecorded and no error is returned.
  if (auto limiter = state.limiter.lock()) (*limiter)->record(outcome, clock.monotonic());
}

void record_attempt(AppState& state, const platform::Clock& clock, AttemptLimiter::Attempt attempt) {
  if (auto limiter = state.limiter.lock()) (*limiter)->record(attempt, clock.monotonic());
}

}  // namespace talvoris::state
