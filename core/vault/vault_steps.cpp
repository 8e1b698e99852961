#include "vault/vault_steps.h"

#include "commands/error_codes.h"
#include "keyfile/key_hierarchy.h"
#include "platform/app_identity.h"
#include "state/state_access.h"
#include "vault/vault_messages.h"

namespace talvoris::vault::steps {

Result<keyfile::KeyFile> required_key_file(VaultServices& vault) {
  auto key_file = state::current_key_file(vault.state, vault.files);
  if (!key_file) return key_file.error();
  if (!*key_file) return Error{code::not_initialized, std::string(message::kNotInitialized)};
  return std::move(**key_file);
}

Status require_unlocked(VaultServices& vault) {
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  if (!**keys) return Error{code::locked, std::string(message::kLocked)};
  return success();
}

Status put_master_key(VaultServices& vault, crypto::MasterKey master_key) {
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  **keys = std::move(master_key);
  return success();
}

Status put_key_file(VaultServices& vault, keyfile::KeyFile key_file) {
  auto slot = vault.state.key_file.lock();
  if (!slot) return slot.error();
  **slot = std::move(key_file);
  return success();
}

Result<crypto::DatabaseKey> unlocked_database_key(VaultServices& vault) {
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  if (!**keys) return Error{code::locked, std::string(message::kLocked)};
  auto key_file = vault.state.key_file.lock();
  if (!key_file) return key_file.error();
  if (!**key_file) return Error{code::not_initialized, std::string(message::kNotInitialized)};
  return keyfile::database_key(***key_file, ***keys);
}

Status store_database_key(VaultServices& vault, std::string_view catalog_id,
                          std::span<const std::uint8_t> key) {
  return vault.credentials.write(kAppIdentifier, state::database_credential_user(catalog_id), key);
}

}  // namespace talvoris::vault::steps
