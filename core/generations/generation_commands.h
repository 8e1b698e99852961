#pragma once

#include "commands/command_table.h"
#include "generations/generation_services.h"

namespace talvoris::generations {

// vault_start_over, vault_old_archive, vault_old_rewrap, vault_old_forget,
// vault_raw_copies_clear. `services` must outlive the table.
void register_generation_commands(CommandTable& table, GenerationServices& services);

}  // namespace talvoris::generations
