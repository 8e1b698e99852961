// Free space where the catalogue and its backups live, and whether the
// system disk is encrypted.
#include <system_error>

#include "catalogs/catalog_folders.h"
#include "commands/error_codes.h"
#include "desktop/desktop_messages.h"
#include "desktop/desktop_operations.h"
#include "state/state_access.h"

namespace talvoris::desktop {
namespace fs = std::filesystem;

namespace {

// Free space of the folder, or of its nearest existing parent when the
// folder is not there yet.
Result<std::uint64_t> free_space_for(DesktopServices& d, fs::path folder) {
  std::error_code error;
  while (!fs::is_directory(folder, error)) {
    if (!folder.has_relative_path()) return Error{code::disk, std::string(message::kNoFolder)};
    folder = folder.parent_path();
  }
  return d.disk.free_bytes(folder);
}

// Every file below `folder`; links are entries of their own and never
// followed, unreadable entries count as nothing.
std::uint64_t bytes_below(const fs::path& folder) {
  std::uint64_t total = 0;
  std::error_code error;
  fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied,
                                           error);
  for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    std::error_code ignored;
    if (entries->is_regular_file(ignored) && !entries->is_symlink(ignored)) {
      auto size = entries->file_size(ignored);
      if (!ignored) total += size;
    }
  }
  return total;
}

std::string_view state_name(platform::DiskInfo::Encryption state) {
  switch (state) {
    case platform::DiskInfo::Encryption::on: return "on";
    case platform::DiskInfo::Encryption::off: return "off";
    case platform::DiskInfo::Encryption::in_progress: return "in_progress";
    case platform::DiskInfo::Encryption::suspended: return "suspended";
    case platform::DiskInfo::Encryption::unknown: break;
  }
  return "unknown";
}

}  // namespace

Result<Json> disk_space(DesktopServices& d) {
  auto catalog = state::active_catalog(d.state);
  if (!catalog) return catalog.error();
  auto backups = catalogs::backup_folder(d.paths, catalog->id);
  if (!backups) return Error{code::disk, backups.error().message};
  auto data_free = free_space_for(d, catalog->folder);
  if (!data_free) return data_free.error();
  auto backup_free = free_space_for(d, *backups);
  if (!backup_free) return backup_free.error();
  Json result = Json::object();
  result["dataFree"] = *data_free;
  result["backupFree"] = *backup_free;
  result["catalogBytes"] = bytes_below(catalog->folder);
  return result;
}

Result<Json> disk_encryption_status(DesktopServices& d) {
  Json result = Json::object();
  result["drive"] = d.disk.system_drive();
  result["state"] = state_name(d.disk.system_encryption());
  return result;
}

}  // namespace talvoris::desktop
