#include "catalogs/catalog_deletion.h"

#include <array>
#include <string_view>
#include <system_error>

#include "backup/archive_names.h"
#include "commands/error_codes.h"

namespace talvoris::catalogs {
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 7> kCatalogFiles = {
    "talvoris.db", "talvoris.db-wal", "talvoris.db-shm", "talvoris.db-journal",
    "kluce.json",  "kluce.bak",       "kluce.tmp",
};
constexpr std::string_view kOldKeysPrefix = "kluce-stare-";
constexpr std::string_view kFileStore = "subory";
constexpr std::string_view kChunkFolder = "kusky";
constexpr std::string_view kSafetyCopyPrefix = "pred-novym-heslom-";

Error path_error(const std::error_code& error) { return Error{code::path, error.message()}; }

// Removes `path` with everything under it. A symbolic link is removed as a
// link: remove_all never follows one.
Status remove_tree(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  if (error && error != std::errc::no_such_file_or_directory) return path_error(error);
  return success();
}

// Calls `remove` for each entry of `folder` whose name `matches`.
template <typename Matches>
Status remove_entries(const fs::path& folder, Matches matches) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory) return success();
    return path_error(error);
  }
  for (const auto& entry : entries) {
    if (!matches(entry.path().filename().string())) continue;
    if (auto removed = remove_tree(entry.path()); !removed) return removed;
  }
  return success();
}

}  // namespace

Status delete_catalog_data(const fs::path& catalog_folder, const fs::path& backup_folder,
                           bool is_main) {
  for (auto name : kCatalogFiles) {
    if (auto removed = remove_tree(catalog_folder / name); !removed) return removed;
  }
  auto old_keys = remove_entries(catalog_folder, [](const std::string& name) {
    return name.starts_with(kOldKeysPrefix) && name.ends_with(".json");
  });
  if (!old_keys) return old_keys;
  if (auto removed = remove_tree(catalog_folder / kFileStore); !removed) return removed;

  auto backups = remove_entries(backup_folder, [](const std::string& name) {
    return backup::is_archive_name(name) || name == kChunkFolder ||
           name.starts_with(kSafetyCopyPrefix);
  });
  if (!backups) return backups;

  // The main catalogue's folders are the data folder and the base backup
  // folder, which hold every other catalogue too.
  if (is_main) return success();
  if (auto removed = remove_tree(catalog_folder); !removed) return removed;
  return remove_tree(backup_folder);
}

}  // namespace talvoris::catalogs
