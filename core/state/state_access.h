#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "platform/clock.h"
#include "platform/credential_store.h"
#include "platform/file_system.h"
#include "state/app_state.h"
#include "state/vault_commit.h"

// Steps several command families share, each taking and releasing the slots
// it needs on its own. None of them changes the vault's state: that is what
// VaultCommit is for.
namespace talvoris::state {

// A copy of the active catalogue.
Result<ActiveCatalog> active_catalog(AppState& state);

// The active catalogue's key file, read into its slot on first use; none
// while the catalogue has no key file. A damaged file is not kept, so the
// next call reads it again.
Result<std::optional<keyfile::KeyFile>> current_key_file(AppState& state,
                                                         platform::FileSystem& files);

// The credential under which the catalogue's database key is kept: service
// the application identifier, user "database-key" (plus "-" and the id for
// any catalogue but the main one).
std::string database_credential_user(std::string_view catalog_id);

// The database key kept in the credential store for a catalogue.
struct StoredDatabaseKey {
  enum class State { found, missing, wrong_length };
  State state = State::missing;
  std::optional<crypto::DatabaseKey> key;  // only when found
};
Result<StoredDatabaseKey> read_stored_database_key(platform::CredentialStore& credentials,
                                                   std::string_view catalog_id);

// Puts a freshly opened database into the connection slot, dropping any
// connection already there, unless the catalogue was switched or the vault
// changed since `opened_for` was captured: then the new connection belongs
// nowhere and is closed.
Status install_connection(AppState& state, const VaultBasis& opened_for, store::Database database);

bool database_open(AppState& state);

// "other" with the changed-vault message unless the catalogue and the epoch
// are still those of `basis`. Only a check for the moment: what must not
// change afterwards is installed through a VaultCommit.
Status still_current(AppState& state, const VaultBasis& basis);

// The attempt limiter around a password or recovery check.
Status check_attempts(AppState& state, const platform::Clock& clock);
void record_attempt(AppState& state, const platform::Clock& clock, const Status& outcome);
void record_attempt(AppState& state, const platform::Clock& clock, AttemptLimiter::Attempt attempt);

}  // namespace talvoris::state
