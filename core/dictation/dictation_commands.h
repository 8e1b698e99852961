#pragma once

#include "commands/command_table.h"
#include "dictation/dictation_services.h"

namespace talvoris::dictation {

// dictation_status, _download, _add_file, _select, _cancel, _delete, _prepare,
// _benchmark, _transcribe, _log and _log_read. `services` must outlive the
// table.
void register_dictation_commands(CommandTable& table, DictationServices& services);

}  // namespace talvoris::dictation
