#pragma once

#include <string_view>

#include "commands/error.h"
#include "commands/json.h"
#include "state/vault_commit.h"
#include "vault/vault_services.h"

// The vault's commands: creating a practice's keys, unlocking, locking and
// changing what guards the master key. Each returns the command's JSON result.
// The slow ones work on `basis`, the state noted when their call was taken.
namespace talvoris::vault {

Result<Json> status(VaultServices& vault);
Result<Json> create(VaultServices& vault, Result<state::VaultBasis> basis,
                    std::string_view password, std::string_view secret);
Result<Json> unlock(VaultServices& vault, Result<state::VaultBasis> basis,
                    std::string_view password);
Result<Json> unlock_with_recovery(VaultServices& vault, Result<state::VaultBasis> basis,
                                  std::string_view secret, std::string_view new_password);
Result<Json> lock(VaultServices& vault);
Result<Json> verify_current(VaultServices& vault, std::string_view current);
Result<Json> change_password(VaultServices& vault, Result<state::VaultBasis> basis,
                             std::string_view current, std::string_view password);
Result<Json> set_recovery(VaultServices& vault, Result<state::VaultBasis> basis,
                          std::string_view current, std::string_view secret);
Result<Json> recovery_secret(VaultServices& vault);
Result<Json> set_strict(VaultServices& vault, bool on);

// Checks `current` against the unlocked master key under the attempt limiter.
Status verify_current_password(VaultServices& vault, std::string_view current);

}  // namespace talvoris::vault
