#pragma once

#include "commands/command_table.h"
#include "vault/vault_services.h"

namespace talvoris::sealing {

// client_key_new, record_seal, record_open, signing_public_key and
// sign_prepared. `vault` must outlive the table.
void register_sealing_commands(CommandTable& table, vault::VaultServices& vault);

}  // namespace talvoris::sealing
