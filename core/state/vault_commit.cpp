/*
 * Implements the object through which the vault's state changes. The static factories lock the
 * AppState slots in rank order (keys, key file, the connection only on request, catalogue) and
 * hand the guards to a VaultCommit, which keeps them until it is destroyed. capture records a
 * VaultBasis snapshot without keeping any slot. The resume variants take the slots again and give
 * no commit when the catalogue or the epoch no longer match. Saving a key file, locking and
 * activating each increment vault_epoch, so every basis captured before them loses at its resume.
 */
#include "state/vault_commit.h"

#include "commands/error_codes.h"
#include "keyfile/key_file_folder.h"
#include "state/state_messages.h"

namespace talvoris::state {
namespace {

// The key file itself is not compared: every key-file save increments the epoch, so the epoch
// comparison covers it.
Status still_based_on(const VaultCommit& commit, const VaultBasis& basis) {
  if (!(commit.catalog() == basis.catalog) || commit.epoch() != basis.epoch) {
    return Error{code::other, std::string(message::kVaultChanged)};
  }
  return success();
}

}  // namespace

Result<VaultBasis> VaultCommit::capture(AppState& state, platform::FileSystem& files) {
  // The key-file slot is held while the file is read, so a switch cannot put
  // another catalogue's key file into it.
  auto key_file = state.key_file.writable().lock();
  if (!key_file) return key_file.error();
  auto catalog = state.catalog.writable().lock();
  if (!catalog) return catalog.error();
  // The disk is read only while the slot is empty. A failed load returns before touching the slot,
  // so a later call reads the file again.
  if (!**key_file) {
    auto loaded = keyfile::load_key_file(files, (*catalog)->active.folder);
    if (!loaded) return loaded.error();
    **key_file = std::move(*loaded);
  }
  // The key file is copied into the basis and the slots are released on return, so the basis is
  // only a snapshot.
  return VaultBasis{(*catalog)->active, (*catalog)->vault_epoch, **key_file};
}

Result<VaultCommit> VaultCommit::resume(AppState& state, const VaultBasis& basis,
                                        Connection connection) {
  auto commit = take_slots(state, connection);
  if (!commit) return commit;
  // On a mismatch the commit is destroyed here, which releases the slots with nothing written.
  if (auto unchanged = still_based_on(*commit, basis); !unchanged) return unchanged.error();
  return commit;
}

Result<VaultCommit> VaultCommit::resume_unlocked(AppState& state, const VaultBasis& basis) {
  auto commit = take_slots(state, Connection::untouched);
  if (!commit) return commit;
  // This is checked before the basis, so a lock in the meantime reports locked, even though the
  // lock also moved the epoch.
  if (auto unlocked = commit->require_unlocked(); !unlocked) return unlocked.error();
  if (auto unchanged = still_based_on(*commit, basis); !unchanged) return unchanged.error();
  return commit;
}

Result<VaultCommit> VaultCommit::take(AppState& state, Connection connection) {
  return take_slots(state, connection);
}

Result<VaultCommit> VaultCommit::take_slots(AppState& state, Connection connection) {
  auto keys = state.keys.writable().lock();
  if (!keys) return keys.error();
  auto key_file = state.key_file.writable().lock();
  if (!key_file) return key_file.error();
  std::optional<ConnectionSlot::Guard> held;
  // Strictness is read from the key file already in the slot. With no key file loaded,
  // held_in_strict_mode leaves the connection untouched.
  bool strict = **key_file && (*key_file)->value().strict;
  if (connection == Connection::held || (connection == Connection::held_in_strict_mode && strict)) {
    auto guard = state.connection.lock();
    if (!guard) return guard.error();
    held.emplace(std::move(*guard));
  }
  // The catalogue slot is taken last, after the optional connection, which keeps the rank order.
  auto catalog = state.catalog.writable().lock();
  if (!catalog) return catalog.error();
  return VaultCommit(std::move(*keys), std::move(*key_file), std::move(held), std::move(*catalog));
}

VaultCommit::VaultCommit(KeysSlot::Guard keys, KeyFileSlot::Guard key_file,
                         std::optional<ConnectionSlot::Guard> connection,
                         CatalogSlot::Guard catalog)
    : keys_(std::move(keys)),
      key_file_(std::move(key_file)),
      connection_(std::move(connection)),
      catalog_(std::move(catalog)) {}

Result<keyfile::KeyFile> VaultCommit::required_key_file(platform::FileSystem& files) {
  if (!*key_file_) {
    auto loaded = keyfile::load_key_file(files, catalog().folder);
    if (!loaded) return loaded.error();
    *key_file_ = std::move(*loaded);
  }
  // A load that succeeded but found no key file leaves the slot empty, and the result is
  // not-initialized.
  if (!*key_file_) return Error{code::not_initialized, std::string(message::kNotInitialized)};
  return **key_file_;
}

Status VaultCommit::require_unlocked() const {
  if (master_key() == nullptr) return Error{code::locked, std::string(message::kLocked)};
  return success();
}

// The connection guard must exist, that is, the commit was taken with the connection held.
bool VaultCommit::database_open() const { return connection_.value()->has_value(); }

void VaultCommit::install_database(store::Database database) {
  *connection_.value() = std::move(database);
}

void VaultCommit::put_master_key(crypto::MasterKey master_key) { *keys_ = std::move(master_key); }

Status VaultCommit::save_key_file(platform::FileSystem& files, keyfile::KeyFile key_file) {
  // The slot and the epoch change only after the save succeeded; a failed save leaves the state as
  // it was.
  if (auto saved = keyfile::save_key_file(files, catalog().folder, key_file); !saved) return saved;
  *key_file_ = std::move(key_file);
  ++catalog_->vault_epoch;
  return success();
}

void VaultCommit::lock() {
  keys_->reset();  // the key zeroes itself
  // The database is closed only when the connection guard is held and the key file in the slot is
  // strict; otherwise it stays open.
  if (connection_ && *key_file_ && (*key_file_)->strict) connection_.value()->reset();
  ++catalog_->vault_epoch;
}

void VaultCommit::activate(ActiveCatalog next) {
  keys_->reset();
  key_file_->reset();
  // Needs a commit taken with Connection::held.
  connection_.value()->reset();
  catalog_->active = std::move(next);
  ++catalog_->vault_epoch;
}

}  // namespace talvoris::state
