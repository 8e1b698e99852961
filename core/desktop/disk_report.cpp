// Free space where the catalogue and its backups live, and whether the
// system disk is encrypted.
#include <system_error>
#include <vector>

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

// Every file below `root`; links are entries of their own and never
// followed. An unreadable entry or folder counts as nothing, and the count
// goes on with the rest: a folder whose listing fails ends only that
// folder's listing.
std::uint64_t bytes_below(const fs::path& root) {
  std::uint64_t total = 0;
  std::vector<fs::path> folders{root};
  while (!folders.empty()) {
    fs::path folder = std::move(folders.back());
    folders.pop_back();
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
      std::error_code unreadable;
      fs::file_status status = entries->symlink_status(unreadable);
      if (unreadable) continue;
      if (fs::is_directory(status)) {
        folders.push_back(entries->path());
      } else if (fs::is_regular_file(status)) {
        std::uintmax_t size = entries->file_size(unreadable);
        if (!unreadable) total += size;
      }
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
