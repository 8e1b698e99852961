#pragma once

#include "commands/command_table.h"
#include "files/files_services.h"

namespace talvoris::files {

// files_pick, files_pick_import, files_pick_import_folder, files_read_import,
// files_import, files_import_bytes, files_read, files_verify, files_forget,
// files_gc, files_delete_original, files_open_external, files_open_temp,
// files_temp_changed and files_temp_clear. `services` must outlive the table.
void register_file_commands(CommandTable& table, FilesServices& services);

}  // namespace talvoris::files
