#pragma once

#include "commands/command_table.h"
#include "desktop/desktop_services.h"

namespace talvoris::desktop {

// window_activate, app_info, open_web, clipboard_secure, disk_space,
// disk_encryption_status, export_pick, export_write, file_save and
// file_save_bytes. `desktop` must outlive the table.
void register_desktop_commands(CommandTable& table, DesktopServices& desktop);

}  // namespace talvoris::desktop
