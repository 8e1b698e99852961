#pragma once

#include <string>
#include <string_view>

#include "commands/command_table.h"
#include "commands/error.h"
#include "commands/json.h"
#include "platform/key_credentials.h"
#include "state/vault_commit.h"
#include "vault/vault_services.h"

// Quick unlock: the master key wrapped under a device key that only the
// system's authenticator can reproduce, by signing the key file's challenge
// after it verified the user.
namespace talvoris::vault {

struct QuickUnlockServices {
  VaultServices& vault;
  platform::KeyCredentialProvider& key_credentials;
};

// The authenticator's credential of a catalogue: one per catalogue and user.
std::string key_credential_name(std::string_view catalog_id);

Result<Json> hello_status(QuickUnlockServices& quick);
// `pin` is what the user typed on our own screen; it goes to the
// authenticator for this one request.
Result<Json> hello_enable(QuickUnlockServices& quick, Result<state::VaultBasis> basis,
                          std::string_view pin);
Result<Json> hello_disable(QuickUnlockServices& quick);
Result<Json> unlock_hello(QuickUnlockServices& quick, Result<state::VaultBasis> basis,
                          std::string_view pin);

// `quick` must outlive the table.
void register_quick_unlock_commands(CommandTable& table, QuickUnlockServices& quick);

}  // namespace talvoris::vault
