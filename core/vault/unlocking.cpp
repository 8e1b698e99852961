// Creating the practice's keys, unlocking, locking, and the status.
//
// Each command derives what it needs (Argon2id is the slow part) from a
// basis captured first, without holding a slot, and then changes the vault
// in one commit that exists only while the basis still holds.
#include <atomic>
#include <system_error>

#include "commands/error_codes.h"
#include "keyfile/key_file_folder.h"
#include "keyfile/key_hierarchy.h"
#include "state/state_access.h"
#include "store/catalog_database.h"
#include "vault/secret_argument.h"
#include "vault/vault_messages.h"
#include "vault/vault_operations.h"
#include "vault/vault_steps.h"
#include "platform/private_folders.h"

namespace talvoris::vault {
namespace fs = std::filesystem;
using state::VaultCommit;

namespace {

Error invalid_recovery_key() {
  return Error{code::wrong_recovery, std::string(message::kInvalidRecoveryKey)};
}

bool present(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

bool holds_practice(const fs::path& folder) {
  return present(folder / keyfile::kKeyFileName) || present(folder / store::kDatabaseFileName);
}

// Marks a practice as being set up for as long as it lives; only one at a time.
class CreationClaim {
 public:
  explicit CreationClaim(AppState& state)
      : flag_(state.vault_being_created), held_(!flag_.exchange(true)) {}
  CreationClaim(const CreationClaim&) = delete;
  CreationClaim& operator=(const CreationClaim&) = delete;
  ~CreationClaim() {
    if (held_) flag_.store(false);
  }
  bool held() const { return held_; }

 private:
  std::atomic<bool>& flag_;
  bool held_;
};

// The files of a new practice, written under the commit: the key file is
// saved only while nothing else is there, so its database key always belongs
// to the database created beside it.
Status set_up_practice(VaultServices& vault, VaultCommit& commit, keyfile::CreatedKeyFile created,
                       const crypto::DatabaseKey& database_key) {
  const ActiveCatalog& catalog = commit.catalog();
  if (commit.key_file() || holds_practice(catalog.folder)) {
    return Error{code::exists, std::string(message::kAlreadySetUp)};
  }
  // A folder that cannot be made fails the next step.
  (void)platform::create_private_folders(catalog.folder);
  if (auto marked = store::write_new_database_mark(catalog.folder); !marked) {
    return Error{code::other, message::catalog_not_created(marked.error().message)};
  }
  if (auto saved = commit.save_key_file(vault.files, std::move(created.key_file)); !saved) {
    return saved;
  }
  if (auto stored = steps::store_database_key(vault, catalog.id, database_key.bytes()); !stored) {
    return stored;
  }
  auto database =
      store::open_catalog_database(catalog.folder, database_key, store::MissingFileCheck::skip);
  if (!database) return database.error();
  commit.install_database(std::move(*database));
  store::forget_new_database_mark(catalog.folder);
  commit.put_master_key(std::move(created.master_key));
  return success();
}

}  // namespace

Result<Json> status(VaultServices& vault) {
  auto key_file = state::current_key_file(vault.state, vault.files);
  if (!key_file) return key_file.error();
  bool unlocked = false;
  {
    auto keys = vault.state.keys.lock();
    if (!keys) return keys.error();
    unlocked = (*keys)->has_value();
  }
  bool db_open = state::database_open(vault.state);
  bool initialized = key_file->has_value();
  bool strict = initialized && (*key_file)->strict;

  Json result = Json::object();
  result["initialized"] = initialized;
  result["unlocked"] = unlocked;
  result["recoveryWords"] = initialized ? Json((*key_file)->recovery_words) : Json();
  result["dbOpen"] = db_open;
  result["strict"] = strict;
  result["canStartOver"] = initialized && db_open && !strict;
  return result;
}

Result<Json> create(VaultServices& vault, Result<state::VaultBasis> basis,
                    std::string_view password, std::string_view secret) {
  CreationClaim claim(vault.state);
  if (!claim.held()) return Error{code::other, std::string(message::kBeingSetUp)};
  if (!basis) return basis.error();
  if (basis->key_file || holds_practice(basis->catalog.folder)) {
    return Error{code::exists, std::string(message::kAlreadySetUp)};
  }
  auto recovery = decode_secret(secret);
  if (!recovery) return invalid_recovery_key();
  auto created = keyfile::create_key_file(password, recovery->span(), vault.new_password_kdf,
                                          vault.random);
  if (!created) return created.error();
  auto database_key = keyfile::database_key(created->key_file, created->master_key);
  if (!database_key) return database_key.error();

  auto commit = VaultCommit::resume(vault.state, *basis, VaultCommit::Connection::held);
  if (!commit) return commit.error();
  if (auto set_up = set_up_practice(vault, *commit, std::move(*created), *database_key); !set_up) {
    return set_up.error();
  }
  return Json();
}

Result<Json> unlock(VaultServices& vault, Result<state::VaultBasis> noted,
                    std::string_view password) {
  auto basis = steps::initialized(std::move(noted));
  if (!basis) return basis.error();
  auto master_key = steps::guarded_open(
      vault, [&] { return keyfile::open_by_password(*basis->key_file, password); });
  if (!master_key) return master_key.error();
  if (auto unlocked = steps::unlock_with(vault, *basis, std::move(*master_key)); !unlocked) {
    return unlocked.error();
  }
  return Json();
}

Result<Json> unlock_with_recovery(VaultServices& vault, Result<state::VaultBasis> noted,
                                  std::string_view secret, std::string_view new_password) {
  auto basis = steps::initialized(std::move(noted));
  if (!basis) return basis.error();
  auto recovery = decode_secret(secret);
  if (!recovery) return invalid_recovery_key();
  auto master_key = steps::guarded_open(
      vault, [&] { return keyfile::open_by_recovery_secret(*basis->key_file, recovery->span()); });
  if (!master_key) return master_key.error();
  auto changed = keyfile::set_password(*basis->key_file, *master_key, new_password,
                                       vault.new_password_kdf, vault.random);
  if (!changed) return changed.error();

  auto commit = VaultCommit::resume(vault.state, *basis, VaultCommit::Connection::held);
  if (!commit) return commit.error();
  if (auto saved = commit->save_key_file(vault.files, std::move(*changed)); !saved) {
    return saved.error();
  }
  commit->put_master_key(std::move(*master_key));
  if (auto opened = steps::open_database_after_unlock(vault, *commit); !opened) {
    return opened.error();
  }
  return Json();
}

Result<Json> lock(VaultServices& vault) {
  // Always wins: a command still deriving for the unlocked vault then loses
  // at its commit, so a lock is never undone behind the user's back.
  auto commit = VaultCommit::take(vault.state, VaultCommit::Connection::held_in_strict_mode);
  if (!commit) return commit.error();
  commit->lock();
  return Json();
}

}  // namespace talvoris::vault
