#pragma once

#include "commands/command_table.h"
#include "vault/vault_services.h"

namespace talvoris::shares {

// trusted_split, trusted_combine, trusted_check and their centre-key twins.
// `vault` must outlive the table.
void register_share_commands(CommandTable& table, vault::VaultServices& vault);

}  // namespace talvoris::shares
