// Checking the current password and changing what guards the master key.
#include "commands/error_codes.h"
#include "commands/vault_errors.h"
#include "crypto/keys.h"
#include "encoding/base64.h"
#include "keyfile/key_file_folder.h"
#include "keyfile/key_hierarchy.h"
#include "platform/app_identity.h"
#include "state/state_access.h"
#include "vault/secret_argument.h"
#include "vault/vault_messages.h"
#include "vault/vault_operations.h"
#include "vault/vault_steps.h"

namespace talvoris::vault {
namespace {

// Saves a changed key file and puts it into its slot.
Status save_and_keep(VaultServices& vault, keyfile::KeyFile changed) {
  auto catalog = state::active_catalog(vault.state);
  if (!catalog) return catalog.error();
  if (auto saved = keyfile::save_key_file(vault.files, catalog->folder, changed); !saved) {
    return saved;
  }
  return steps::put_key_file(vault, std::move(changed));
}

// The master key in the key slot compared in constant time with one opened
// from the key file.
Status matches_unlocked_key(VaultServices& vault, const crypto::MasterKey& opened) {
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  if (!**keys) return Error{code::locked, std::string(message::kLocked)};
  if (!(***keys == opened)) return vault_error(VaultError::wrong_password);
  return success();
}

}  // namespace

Status verify_current_password(VaultServices& vault, std::string_view current) {
  if (auto allowed = state::check_attempts(vault.state, vault.clock); !allowed) return allowed;
  auto key_file = steps::required_key_file(vault);
  if (!key_file) return key_file.error();
  if (auto unlocked = steps::require_unlocked(vault); !unlocked) return unlocked;
  auto opened = keyfile::open_by_password(*key_file, current);
  Status outcome = opened ? matches_unlocked_key(vault, *opened) : Status(opened.error());
  state::record_attempt(vault.state, vault.clock, outcome);
  return outcome;
}

Result<Json> verify_current(VaultServices& vault, std::string_view current) {
  if (auto verified = verify_current_password(vault, current); !verified) return verified.error();
  return Json();
}

namespace {

// Replaces the key file by `change` of it, made with the unlocked master key.
// Both slots stay held while the changed key file is made and written, so no
// other change can slip in between.
template <typename Change>
Result<Json> change_key_file(VaultServices& vault, Change change) {
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  if (!**keys) return Error{code::locked, std::string(message::kLocked)};
  auto key_file = vault.state.key_file.lock();
  if (!key_file) return key_file.error();
  if (!**key_file) return Error{code::not_initialized, std::string(message::kNotInitialized)};
  Result<keyfile::KeyFile> changed = change(***key_file, ***keys);
  if (!changed) return changed.error();
  auto catalog = state::active_catalog(vault.state);
  if (!catalog) return catalog.error();
  if (auto saved = keyfile::save_key_file(vault.files, catalog->folder, *changed); !saved) {
    return saved.error();
  }
  **key_file = std::move(*changed);
  return Json();
}

}  // namespace

Result<Json> change_password(VaultServices& vault, std::string_view current,
                             std::string_view password) {
  if (auto verified = verify_current_password(vault, current); !verified) return verified.error();
  return change_key_file(vault, [&](const keyfile::KeyFile& key_file, const crypto::MasterKey& master) {
    return keyfile::set_password(key_file, master, password, vault.new_password_kdf, vault.random);
  });
}

Result<Json> set_recovery(VaultServices& vault, std::string_view current, std::string_view secret) {
  auto recovery = decode_secret(secret);
  if (!recovery) return Error{code::wrong_recovery, std::string(message::kInvalidRecoveryKey)};
  if (auto verified = verify_current_password(vault, current); !verified) return verified.error();
  return change_key_file(vault, [&](const keyfile::KeyFile& key_file, const crypto::MasterKey& master) {
    return keyfile::set_recovery_secret(key_file, master, recovery->span(), vault.random);
  });
}

Result<Json> recovery_secret(VaultServices& vault) {
  auto key_file = steps::required_key_file(vault);
  if (!key_file) return key_file.error();
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  if (!**keys) return Error{code::locked, std::string(message::kLocked)};
  auto secret = keyfile::recovery_secret(*key_file, ***keys);
  if (!secret) return secret.error();
  return Json(base64_encode(secret->span()));
}

Result<Json> set_strict(VaultServices& vault, bool on) {
  auto key_file = steps::required_key_file(vault);
  if (!key_file) return key_file.error();
  auto database_key = steps::unlocked_database_key(vault);
  if (!database_key) return database_key.error();
  key_file->strict = on;
  if (auto kept = save_and_keep(vault, std::move(*key_file)); !kept) return kept.error();

  auto catalog = state::active_catalog(vault.state);
  if (!catalog) return catalog.error();
  // In strict mode the credential keeps 32 bytes that open nothing, so the
  // database opens only after the password.
  if (!on) {
    if (auto stored = steps::store_database_key(vault, catalog->id, database_key->bytes());
        !stored) {
      return stored.error();
    }
    return Json();
  }
  auto decoy = crypto::DatabaseKey::random(vault.random);
  if (!decoy) return decoy.error();
  if (auto stored = steps::store_database_key(vault, catalog->id, decoy->bytes()); !stored) {
    return stored.error();
  }
  return Json();
}

}  // namespace talvoris::vault
