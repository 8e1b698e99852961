#pragma once

#include "commands/error.h"
#include "crypto/keys.h"
#include "keyfile/key_file.h"
#include "vault/vault_services.h"

// Small steps the vault's commands are made of. Each takes the slots it needs
// and releases them before returning.
namespace talvoris::vault::steps {

// The key file, or "not-initialized" when the catalogue has none.
Result<keyfile::KeyFile> required_key_file(VaultServices& vault);

// "locked" unless the key slot holds the master key.
Status require_unlocked(VaultServices& vault);

// Replaces the master key in the key slot; the old one is zeroed.
Status put_master_key(VaultServices& vault, crypto::MasterKey master_key);

// Replaces the key file in its slot after a successful save.
Status put_key_file(VaultServices& vault, keyfile::KeyFile key_file);

// The database key, unwrapped with the master key in the key slot.
Result<crypto::DatabaseKey> unlocked_database_key(VaultServices& vault);

// Keeps the database key where the program finds it at the next start.
Status store_database_key(VaultServices& vault, std::string_view catalog_id,
                          std::span<const std::uint8_t> key);

}  // namespace talvoris::vault::steps
