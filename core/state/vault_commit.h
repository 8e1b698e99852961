#pragma once

#include <cstdint>
#include <optional>

#include "commands/error.h"
#include "platform/file_system.h"
#include "state/app_state.h"

namespace talvoris::state {

// What a vault command's slow work is based on: the catalogue, the vault's
// epoch at that moment and the key file the catalogue had then (none while
// it has none).
struct VaultBasis {
  ActiveCatalog catalog;
  std::uint64_t epoch = 0;
  std::optional<keyfile::KeyFile> key_file;
};

// The one way the vault's state changes. A commit holds the key slot, the
// key-file slot, optionally the connection slot, and the catalogue slot,
// taken in rank order, for as long as it lives; every install goes through
// it. A command that derived something slowly from a basis resumes the
// basis: the commit exists only if the catalogue and the epoch are still
// those of the basis. A command with no slow part takes the slots as they
// are and checks its preconditions through the commit.
//
// Replacing the key file, locking and activating a catalogue move the epoch
// on, so that every command still working on the old state loses at its
// commit and writes nothing.
class VaultCommit {
 public:
  enum class Connection {
    untouched,
    held,
    // Held only when the loaded key file is in strict mode, where locking
    // closes the database; a lock outside strict mode never waits for a long
    // database command.
    held_in_strict_mode,
  };

  // The active catalogue, the epoch and the key file, read into its slot on
  // first use. A damaged key file is not kept, so the next call reads it
  // again.
  static Result<VaultBasis> capture(AppState& state, platform::FileSystem& files);

  // The slots, if the catalogue and the epoch are still those of `basis`;
  // otherwise "other" with kVaultChanged, and nothing was changed.
  static Result<VaultCommit> resume(AppState& state, const VaultBasis& basis,
                                    Connection connection = Connection::untouched);

  // As resume, for a command that needs the vault still unlocked: "locked"
  // when it was locked meanwhile, before any other change is reported.
  static Result<VaultCommit> resume_unlocked(AppState& state, const VaultBasis& basis);

  // The slots as they are now.
  static Result<VaultCommit> take(AppState& state, Connection connection = Connection::untouched);

  VaultCommit(VaultCommit&&) noexcept = default;
  VaultCommit(const VaultCommit&) = delete;
  VaultCommit& operator=(const VaultCommit&) = delete;
  VaultCommit& operator=(VaultCommit&&) = delete;

  const ActiveCatalog& catalog() const { return catalog_->active; }
  std::uint64_t epoch() const { return catalog_->vault_epoch; }
  // The key file in its slot (none while the catalogue has none).
  const std::optional<keyfile::KeyFile>& key_file() const { return *key_file_; }
  // The key file, read into its slot if it is not there yet; "not-initialized"
  // when the catalogue has none.
  Result<keyfile::KeyFile> required_key_file(platform::FileSystem& files);
  // Null while the vault is locked.
  const crypto::MasterKey* master_key() const { return *keys_ ? &**keys_ : nullptr; }
  // "locked" unless the vault is unlocked.
  Status require_unlocked() const;

  // Only with the connection slot held.
  bool database_open() const;
  // Puts a database opened for this commit's catalogue into the empty
  // connection slot.
  void install_database(store::Database database);

  // Unlocks with `master_key`; the one it replaces is zeroed.
  void put_master_key(crypto::MasterKey master_key);
  // Saves `key_file` in the catalogue's folder and, once saved, keeps it in
  // its slot. The epoch moves on.
  Status save_key_file(platform::FileSystem& files, keyfile::KeyFile key_file);
  // Forgets the master key; in strict mode, with the connection held, also
  // closes the database. The epoch moves on.
  void lock();
  // Empties the key, key-file and connection slots and makes `next` the
  // active catalogue. Needs the connection slot. The epoch moves on.
  void activate(ActiveCatalog next);

 private:
  using KeysSlot = Slot<std::optional<crypto::MasterKey>, SlotRank::keys>;
  using KeyFileSlot = Slot<std::optional<keyfile::KeyFile>, SlotRank::key_file>;
  using ConnectionSlot = Slot<std::optional<store::Database>, SlotRank::connection>;
  using CatalogSlot = Slot<CatalogState, SlotRank::catalog>;

  VaultCommit(KeysSlot::Guard keys, KeyFileSlot::Guard key_file,
              std::optional<ConnectionSlot::Guard> connection, CatalogSlot::Guard catalog);
  static Result<VaultCommit> take_slots(AppState& state, Connection connection);

  KeysSlot::Guard keys_;
  KeyFileSlot::Guard key_file_;
  std::optional<ConnectionSlot::Guard> connection_;
  CatalogSlot::Guard catalog_;
};

}  // namespace talvoris::state
