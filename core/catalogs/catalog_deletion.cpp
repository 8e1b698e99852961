/*
 * Decides which entries in a catalogue's data folder and backup folder belong to the catalogue,
 * and removes them through FileSystem calls that take a base folder plus a path relative to it.
 * Data entries are removed first, then backup entries. For any catalogue but the main one, both
 * folders are then removed as whole trees; the first failure stops the rest and is reported as
 * "path".
 */
#include "catalogs/catalog_deletion.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "backup/archive_names.h"
#include "catalogs/catalog_folders.h"
#include "catalogs/catalog_list.h"
#include "commands/error_codes.h"
#include "keyfile/key_file_folder.h"
#include "store/catalog_database.h"

namespace talvoris::catalogs {
namespace fs = std::filesystem;

namespace {

// The empty suffix matches the database file itself; the others match its companion files.
constexpr std::array<std::string_view, 4> kDatabaseSuffixes = {"", "-wal", "-shm", "-journal"};
constexpr std::array<std::string_view, 2> kKeyFiles = {keyfile::kKeyFileName,
                                                        keyfile::kKeyFileBackupName};
// Earlier versions wrote the key file through this one fixed name.
constexpr std::string_view kOldKeyFileTempName = "kluce.tmp";
constexpr std::string_view kOldKeysPrefix = "kluce-stare-";
constexpr std::string_view kFileStore = "subory";

// Turns a file error into a "path" error carrying the system's text.
Error path_error(const Error& file_error) {
  return Error{code::path, std::string(platform::system_text_of(file_error))};
}

bool is_catalog_data(std::string_view name) {
  for (auto suffix : kDatabaseSuffixes) {
    if (name == std::string(store::kDatabaseFileName) + std::string(suffix)) return true;
  }
  if (std::find(kKeyFiles.begin(), kKeyFiles.end(), name) != kKeyFiles.end()) return true;
  if (name == kOldKeyFileTempName) return true;
  // What an interrupted replacement of a key file left beside it.
  for (auto key_file : kKeyFiles) {
    // For example, "kluce.json.Ab3dEf.tmp" matches, but "kluce.jsonx.tmp" does not, because the
    // dot must follow the full key-file name.
    if (name.starts_with(std::string(key_file) + ".") && name.ends_with(".tmp")) return true;
  }
  // Old-generation key archives such as "kluce-stare-1.json".
  if (name.starts_with(kOldKeysPrefix) && name.ends_with(".json")) return true;
  return name == kFileStore;
}

bool is_backup_data(std::string_view name) {
  // Archives, the chunk folder, and the safety-copy folders recognized by their prefix.
  return backup::is_archive_name(name) || name == kChunkFolderName ||
         name.starts_with(kSafetyCopyPrefix);
}

}  // namespace

Status delete_catalog_data(platform::FileSystem& files, const fs::path& data_folder,
                           const fs::path& documents_folder, std::string_view id) {
  fs::path catalog = catalog_folder_below_data(id);
  fs::path backups = backup_folder_below_documents(id);
  // A failure among the data entries returns before the backup folder is touched.
  if (auto removed = files.remove_entries(data_folder, catalog, is_catalog_data); !removed) {
    return path_error(removed.error());
  }
  if (auto removed = files.remove_entries(documents_folder, backups, is_backup_data); !removed) {
    return path_error(removed.error());
  }
  // The main catalogue's folders are the data folder and the base backup
  // folder, which hold every other catalogue too.
  if (id == kMainId) return success();
  // The entries are already gone, so this removes the rest of each catalogue's own folder, data
  // first and then backups.
  if (auto removed = files.remove_tree(data_folder, catalog); !removed)
    return path_error(removed.error());
  if (auto removed = files.remove_tree(documents_folder, backups); !removed) {
    return path_error(removed.error());
  }
  return success();
}

}  // namespace talvoris::catalogs
