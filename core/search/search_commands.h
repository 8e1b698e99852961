#pragma once

#include "commands/command_table.h"
#include "vault/vault_services.h"

namespace talvoris::search {

// notes_search. `vault` must outlive the table.
void register_search_commands(CommandTable& table, vault::VaultServices& vault);

}  // namespace talvoris::search
