#pragma once

#include "commands/command_table.h"
#include "vault/vault_services.h"

namespace talvoris::vault {

// `vault` must outlive the table.
void register_vault_commands(CommandTable& table, VaultServices& vault);

}  // namespace talvoris::vault
