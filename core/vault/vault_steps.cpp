/*
 * Implements the steps the vault commands are built from: finding the key file, recalling the
 * state a slow command started from, and requiring an unlocked key slot. Unlocking resumes a
 * VaultCommit on that state, puts the master key in, refreshes the key file's backup copy and then
 * opens the catalogue database. Each step returns its error at once, so no later step runs after a
 * failure.
 */
#include "vault/vault_steps.h"

#include "commands/error_codes.h"
#include "keyfile/key_file_folder.h"
#include "keyfile/key_hierarchy.h"
#include "platform/app_identity.h"
#include "store/catalog_database.h"
#include "vault/vault_messages.h"

namespace talvoris::vault::steps {

Result<keyfile::KeyFile> required_key_file(VaultServices& vault) {
  auto key_file = state::current_key_file(vault.state, vault.files);
  // An error while reading the key file passes through unchanged, and a read that found no key
  // file becomes not-initialized.
  if (!key_file) return key_file.error();
  if (!*key_file) return Error{code::not_initialized, std::string(message::kNotInitialized)};
  return std::move(**key_file);
}

Note basis_note(VaultServices& vault) {
  // The lambda keeps a reference to vault, so it must not run after vault is gone.
  return [&vault] { return std::any(state::VaultCommit::capture(vault.state, vault.files)); };
}

Result<state::VaultBasis> noted_basis(VaultServices& vault, const Request& request) {
  if (request.noted != nullptr) {
    // A note of any other type falls back to capturing the state now, the same as a missing note.
    if (const auto* noted = std::any_cast<Result<state::VaultBasis>>(request.noted)) return *noted;
  }
  return state::VaultCommit::capture(vault.state, vault.files);
}

Result<state::VaultBasis> initialized(Result<state::VaultBasis> basis) {
  if (!basis) return basis;
  if (!basis->key_file) return Error{code::not_initialized, std::string(message::kNotInitialized)};
  return basis;
}

Status require_unlocked(VaultServices& vault) {
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  if (!**keys) return Error{code::locked, std::string(message::kLocked)};
  return success();
}

Result<crypto::MasterKey> unlocked_master_key(VaultServices& vault) {
  // The key file is checked before the key slot, so an uninitialized catalogue reports
  // not-initialized rather than locked.
  if (auto key_file = required_key_file(vault); !key_file) return key_file.error();
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  if (!**keys) return Error{code::locked, std::string(message::kLocked)};
  return *crypto::MasterKey::adopt(crypto::SecretBytes((**keys)->bytes()));
}

Status store_database_key(VaultServices& vault, std::string_view catalog_id,
                          std::span<const std::uint8_t> key) {
  return vault.credentials.write(kAppIdentifier, state::database_credential_user(catalog_id), key);
}

Status unlock_with(VaultServices& vault, const state::VaultBasis& basis,
                   crypto::MasterKey master_key) {
  // If resuming on basis fails, the error returns before the master key is stored.
  auto commit = state::VaultCommit::resume(vault.state, basis, state::VaultCommit::Connection::held);
  if (!commit) return commit.error();
  commit->put_master_key(std::move(master_key));
  keyfile::refresh_backup_copy(vault.files, commit->catalog().folder);
  return open_database_after_unlock(vault, *commit);
}

Status open_database_after_unlock(VaultServices& vault, state::VaultCommit& commit) {
  // An already open database returns at once, without writing the credential store again.
  if (commit.database_open()) return success();
  auto key_file = commit.required_key_file(vault.files);
  if (!key_file) return key_file.error();
  if (auto unlocked = commit.require_unlocked(); !unlocked) return unlocked;
  auto database_key = keyfile::database_key(*key_file, *commit.master_key());
  if (!database_key) return database_key.error();
  const ActiveCatalog& catalog = commit.catalog();
  // The key is stored before the database is opened, so a failed write leaves the database closed.
  // Strict key files never keep the key there.
  if (!key_file->strict) {
    if (auto stored = store_database_key(vault, catalog.id, database_key->bytes()); !stored) {
      return stored;
    }
  }
  auto database =
      store::open_catalog_database(catalog.folder, *database_key, store::MissingFileCheck::enforce);
  if (!database) return database.error();
  commit.install_database(std::move(*database));
  store::forget_new_database_mark(catalog.folder);
  return success();
}

}  // namespace talvoris::vault::steps
