#pragma once

#include "backup/backup_services.h"
#include "commands/command_table.h"

namespace talvoris::backup {

// backup_write, backup_list, backup_read, backup_discard_before,
// backup_folder; files_backup_put, files_backup_restore, files_backup_gc,
// backup_chunks_missing, backup_chunk_read, backup_chunk_sizes;
// backup_mirror_write, backup_mirror_list, backup_mirror_discard,
// backup_copy_to. `services` must outlive the table.
void register_backup_commands(CommandTable& table, BackupServices& services);

}  // namespace talvoris::backup
