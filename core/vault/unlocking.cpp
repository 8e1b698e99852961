// Creating the practice's keys, unlocking, locking, and the status.
#include <system_error>

#include "commands/error_codes.h"
#include "encoding/base64.h"
#include "keyfile/key_file_folder.h"
#include "keyfile/key_hierarchy.h"
#include "state/state_access.h"
#include "store/catalog_database.h"
#include "vault/secret_argument.h"
#include "vault/vault_messages.h"
#include "vault/vault_operations.h"
#include "vault/vault_steps.h"

namespace talvoris::vault {
namespace fs = std::filesystem;

namespace {

Error invalid_recovery_key() {
  return Error{code::wrong_recovery, std::string(message::kInvalidRecoveryKey)};
}

bool present(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

Status open_and_install(VaultServices& vault, const ActiveCatalog& catalog,
                        const crypto::DatabaseKey& key, store::MissingFileCheck check) {
  auto database = store::open_catalog_database(catalog.folder, key, check);
  if (!database) return database.error();
  return state::install_connection(vault.state, catalog, std::move(*database));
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

Result<Json> create(VaultServices& vault, std::string_view password, std::string_view secret) {
  auto catalog = state::active_catalog(vault.state);
  if (!catalog) return catalog.error();
  if (present(catalog->folder / keyfile::kKeyFileName) ||
      present(catalog->folder / store::kDatabaseFileName)) {
    return Error{code::exists, std::string(message::kAlreadySetUp)};
  }
  auto recovery = decode_secret(secret);
  if (!recovery) return invalid_recovery_key();
  auto created = keyfile::create_key_file(password, recovery->span(), vault.new_password_kdf,
                                          vault.random);
  if (!created) return created.error();
  auto database_key = keyfile::database_key(created->key_file, created->master_key);
  if (!database_key) return database_key.error();

  std::error_code ignored;  // a folder that cannot be made fails the next step
  fs::create_directories(catalog->folder, ignored);
  if (auto marked = store::write_new_database_mark(catalog->folder); !marked) {
    return Error{code::other, message::catalog_not_created(marked.error().message)};
  }
  if (auto saved = keyfile::save_key_file(vault.files, catalog->folder, created->key_file); !saved) {
    return saved.error();
  }
  if (auto stored = steps::store_database_key(vault, catalog->id, database_key->bytes()); !stored) {
    return stored.error();
  }
  if (auto opened = open_and_install(vault, *catalog, *database_key, store::MissingFileCheck::skip);
      !opened) {
    return opened.error();
  }
  if (auto put = steps::put_key_file(vault, std::move(created->key_file)); !put) return put.error();
  if (auto put = steps::put_master_key(vault, std::move(created->master_key)); !put) {
    return put.error();
  }
  return Json();
}

Result<Json> unlock(VaultServices& vault, std::string_view password) {
  auto key_file = steps::required_key_file(vault);
  if (!key_file) return key_file.error();
  if (auto allowed = state::check_attempts(vault.state, vault.clock); !allowed) {
    return allowed.error();
  }
  auto master_key = keyfile::open_by_password(*key_file, password);
  state::record_attempt(vault.state, vault.clock, master_key ? success() : Status(master_key.error()));
  if (!master_key) return master_key.error();
  if (auto put = steps::put_master_key(vault, std::move(*master_key)); !put) return put.error();

  if (auto catalog = state::active_catalog(vault.state)) {
    keyfile::refresh_backup_copy(vault.files, catalog->folder);
  }
  if (auto opened = open_database_after_unlock(vault); !opened) return opened.error();
  return Json();
}

Result<Json> unlock_with_recovery(VaultServices& vault, std::string_view secret,
                                  std::string_view new_password) {
  auto key_file = steps::required_key_file(vault);
  if (!key_file) return key_file.error();
  auto recovery = decode_secret(secret);
  if (!recovery) return invalid_recovery_key();
  if (auto allowed = state::check_attempts(vault.state, vault.clock); !allowed) {
    return allowed.error();
  }
  auto master_key = keyfile::open_by_recovery_secret(*key_file, recovery->span());
  state::record_attempt(vault.state, vault.clock, master_key ? success() : Status(master_key.error()));
  if (!master_key) return master_key.error();

  auto changed = keyfile::set_password(*key_file, *master_key, new_password,
                                       vault.new_password_kdf, vault.random);
  if (!changed) return changed.error();
  auto catalog = state::active_catalog(vault.state);
  if (!catalog) return catalog.error();
  if (auto saved = keyfile::save_key_file(vault.files, catalog->folder, *changed); !saved) {
    return saved.error();
  }
  if (auto put = steps::put_key_file(vault, std::move(*changed)); !put) return put.error();
  if (auto put = steps::put_master_key(vault, std::move(*master_key)); !put) return put.error();
  if (auto opened = open_database_after_unlock(vault); !opened) return opened.error();
  return Json();
}

Result<Json> lock(VaultServices& vault) {
  {
    auto keys = vault.state.keys.lock();
    if (!keys) return keys.error();
    (*keys)->reset();  // the key zeroes itself
  }
  bool strict = false;
  {
    auto key_file = vault.state.key_file.lock();
    if (!key_file) return key_file.error();
    strict = **key_file && (*key_file)->value().strict;
  }
  if (strict) {
    auto connection = vault.state.connection.lock();
    if (!connection) return connection.error();
    (*connection)->reset();
  }
  return Json();
}

Status open_database_after_unlock(VaultServices& vault) {
  if (state::database_open(vault.state)) return success();
  auto catalog = state::active_catalog(vault.state);
  if (!catalog) return catalog.error();
  auto key_file = steps::required_key_file(vault);
  if (!key_file) return key_file.error();
  auto database_key = steps::unlocked_database_key(vault);
  if (!database_key) return database_key.error();
  if (!key_file->strict) {
    if (auto stored = steps::store_database_key(vault, catalog->id, database_key->bytes());
        !stored) {
      return stored.error();
    }
  }
  return open_and_install(vault, *catalog, *database_key, store::MissingFileCheck::enforce);
}

}  // namespace talvoris::vault
