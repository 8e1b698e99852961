#pragma once

#include <string_view>

#include "commands/command.h"
#include "commands/error.h"
#include "crypto/keys.h"
#include "keyfile/key_file.h"
#include "state/state_access.h"
#include "state/vault_commit.h"
#include "vault/vault_services.h"

// Small steps the vault's commands are made of.
namespace talvoris::vault::steps {

// The key file, or "not-initialized" when the catalogue has none.
Result<keyfile::KeyFile> required_key_file(VaultServices& vault);

// Notes, when a call is taken, the state a slow vault command works on.
Note basis_note(VaultServices& vault);

// The state noted when the call was taken, or as it is now for a call made
// without the note.
Result<state::VaultBasis> noted_basis(VaultServices& vault, const Request& request);

// `basis`, or "not-initialized" when its catalogue had no key file.
Result<state::VaultBasis> initialized(Result<state::VaultBasis> basis);

// "locked" unless the key slot holds the master key.
Status require_unlocked(VaultServices& vault);

// A copy of the master key that zeroes itself, so the key slot is free while
// the caller works with it. Checks the key file, then the unlocked vault.
Result<crypto::MasterKey> unlocked_master_key(VaultServices& vault);

// Keeps the database key where the program finds it at the next start.
Status store_database_key(VaultServices& vault, std::string_view catalog_id,
                          std::span<const std::uint8_t> key);

// One check of something the user remembered, under the attempt limiter.
// The limiter is not held while `open` derives its key.
template <typename Open>
Result<crypto::MasterKey> guarded_open(VaultServices& vault, Open open) {
  if (auto allowed = state::check_attempts(vault.state, vault.clock); !allowed) {
    return allowed.error();
  }
  Result<crypto::MasterKey> master_key = open();
  state::record_attempt(vault.state, vault.clock,
                        master_key ? success() : Status(master_key.error()));
  return master_key;
}

// Unlocks with `master_key`, opened from the key file of `basis`, unless the
// catalogue or the key file changed since: then keeps the backup copy of the
// key file in step and opens the database.
Status unlock_with(VaultServices& vault, const state::VaultBasis& basis,
                   crypto::MasterKey master_key);

// With the vault unlocked in `commit`, opens the catalogue's database unless
// it is open already, keeping its key in the credential store first outside
// strict mode. Needs the connection slot.
Status open_database_after_unlock(VaultServices& vault, state::VaultCommit& commit);

}  // namespace talvoris::vault::steps
