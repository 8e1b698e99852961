// Checking the current password and changing what guards the master key.
#include "commands/error_codes.h"
#include "commands/vault_errors.h"
#include "crypto/keys.h"
#include "encoding/base64.h"
#include "keyfile/key_hierarchy.h"
#include "state/state_access.h"
#include "vault/secret_argument.h"
#include "vault/vault_messages.h"
#include "vault/vault_operations.h"
#include "vault/vault_steps.h"

namespace talvoris::vault {
using state::VaultCommit;

namespace {

// The master key in the key slot compared in constant time with one opened
// from the key file.
Status matches_unlocked_key(VaultServices& vault, const crypto::MasterKey& opened) {
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  if (!**keys) return Error{code::locked, std::string(message::kLocked)};
  if (!(***keys == opened)) return vault_error(VaultError::wrong_password);
  return success();
}

// The master key, opened from `key_file` with the current password and
// checked against the unlocked one; the outcome is recorded by the attempt
// limiter, which the caller checked first.
Result<crypto::MasterKey> verified_master_key(VaultServices& vault,
                                              const keyfile::KeyFile& key_file,
                                              std::string_view current) {
  if (auto unlocked = steps::require_unlocked(vault); !unlocked) return unlocked.error();
  auto opened = keyfile::open_by_password(key_file, current);
  Status outcome = opened ? matches_unlocked_key(vault, *opened) : Status(opened.error());
  state::record_attempt(vault.state, vault.clock, outcome);
  if (!outcome) return outcome.error();
  return std::move(*opened);
}

// Replaces the key file by `change` of it, made with the master key after
// the current password was checked. Both derivations run without a slot;
// the new key file is saved only if nothing replaced the key file, locked
// the vault or switched the catalogue meanwhile.
template <typename Change>
Result<Json> change_key_file(VaultServices& vault, Result<state::VaultBasis> noted,
                             std::string_view current, Change change) {
  if (auto allowed = state::check_attempts(vault.state, vault.clock); !allowed) {
    return allowed.error();
  }
  auto basis = steps::initialized(std::move(noted));
  if (!basis) return basis.error();
  auto master_key = verified_master_key(vault, *basis->key_file, current);
  if (!master_key) return master_key.error();
  Result<keyfile::KeyFile> changed = change(*basis->key_file, *master_key);
  if (!changed) return changed.error();

  auto commit = VaultCommit::resume(vault.state, *basis);
  if (!commit) return commit.error();
  if (auto unlocked = commit->require_unlocked(); !unlocked) return unlocked.error();
  if (auto saved = commit->save_key_file(vault.files, std::move(*changed)); !saved) {
    return saved.error();
  }
  return Json();
}

}  // namespace

Status verify_current_password(VaultServices& vault, std::string_view current) {
  if (auto allowed = state::check_attempts(vault.state, vault.clock); !allowed) return allowed;
  auto key_file = steps::required_key_file(vault);
  if (!key_file) return key_file.error();
  auto master_key = verified_master_key(vault, *key_file, current);
  if (!master_key) return master_key.error();
  return success();
}

Result<Json> verify_current(VaultServices& vault, std::string_view current) {
  if (auto verified = verify_current_password(vault, current); !verified) return verified.error();
  return Json();
}

Result<Json> change_password(VaultServices& vault, Result<state::VaultBasis> basis,
                             std::string_view current, std::string_view password) {
  return change_key_file(vault, std::move(basis), current,
                         [&](const keyfile::KeyFile& key_file, const crypto::MasterKey& master) {
                           return keyfile::set_password(key_file, master, password,
                                                        vault.new_password_kdf, vault.random);
                         });
}

Result<Json> set_recovery(VaultServices& vault, Result<state::VaultBasis> basis,
                          std::string_view current, std::string_view secret) {
  auto recovery = decode_secret(secret);
  if (!recovery) return Error{code::wrong_recovery, std::string(message::kInvalidRecoveryKey)};
  return change_key_file(vault, std::move(basis), current,
                         [&](const keyfile::KeyFile& key_file, const crypto::MasterKey& master) {
                           return keyfile::set_recovery_secret(key_file, master, recovery->span(),
                                                               vault.random);
                         });
}

Result<Json> recovery_secret(VaultServices& vault) {
  auto commit = VaultCommit::take(vault.state);
  if (!commit) return commit.error();
  auto key_file = commit->required_key_file(vault.files);
  if (!key_file) return key_file.error();
  if (auto unlocked = commit->require_unlocked(); !unlocked) return unlocked.error();
  auto secret = keyfile::recovery_secret(*key_file, *commit->master_key());
  if (!secret) return secret.error();
  return Json(base64_encode(secret->span()));
}

Result<Json> set_strict(VaultServices& vault, bool on) {
  // Quick work only: the whole change happens under the commit's slots.
  auto commit = VaultCommit::take(vault.state);
  if (!commit) return commit.error();
  auto key_file = commit->required_key_file(vault.files);
  if (!key_file) return key_file.error();
  if (auto unlocked = commit->require_unlocked(); !unlocked) return unlocked.error();
  auto database_key = keyfile::database_key(*key_file, *commit->master_key());
  if (!database_key) return database_key.error();
  key_file->strict = on;
  if (auto saved = commit->save_key_file(vault.files, std::move(*key_file)); !saved) {
    return saved.error();
  }
  // In strict mode the credential keeps 32 bytes that open nothing, so the
  // database opens only after the password.
  std::optional<crypto::DatabaseKey> decoy;
  if (on) {
    auto random = crypto::DatabaseKey::random(vault.random);
    if (!random) return random.error();
    decoy = std::move(*random);
  }
  const crypto::DatabaseKey& stored = on ? *decoy : *database_key;
  if (auto written = steps::store_database_key(vault, commit->catalog().id, stored.bytes());
      !written) {
    return written.error();
  }
  return Json();
}

}  // namespace talvoris::vault
