/*
 * Declares the desktop commands that work with disks and files. Each takes the shared
 * DesktopServices and returns JSON or an Error, and the command registration binds them to their
 * command names.
 */
#pragma once

#include <string>
#include <string_view>

#include "commands/error.h"
#include "commands/json.h"
#include "desktop/desktop_services.h"

namespace talvoris::desktop {

Result<Json> disk_space(DesktopServices& d);
Result<Json> disk_encryption_status(DesktopServices& d);

Result<Json> export_pick(DesktopServices& d, const std::string& name);
Result<Json> export_write(DesktopServices& d, std::string_view contents);
Result<Json> file_save(DesktopServices& d, const std::string& name, std::string_view contents);
Result<Json> file_save_bytes(DesktopServices& d, const std::string& name, std::string_view contents);

}  // namespace talvoris::desktop
