/*
 * Copies a catalogue's database, its WAL if present, and the old-keys archive text into a fresh
 * folder under the backup folder, before a start over. The steps run in order: make and sync the
 * new folder's entry, copy each file synced, write the archive synced, then sync the new folder.
 * Every failure comes back as one backup error carrying the system's text.
 */
#include "generations/safety_copies.h"

#include <system_error>

#include "catalogs/catalog_folders.h"
#include "commands/error_codes.h"
#include "generations/archived_keys.h"
#include "generations/generation_messages.h"
#include "store/catalog_database.h"

namespace talvoris::generations {
namespace fs = std::filesystem;

namespace {

Error backup_error(std::string_view system_text) {
  return Error{code::backup, message::safety_copy_failed(system_text)};
}

// A folder for the safety copies under a name not yet taken. Its entry in
// the backup folder is forced to disk too, or a crash could lose the folder
// with the copies in it.
Result<fs::path> new_copy_folder(platform::FileSystem& files, const fs::path& backups,
                                 std::string_view stamp, std::int64_t gen) {
  std::error_code error;
  // Does nothing if the backup folder already exists.
  fs::create_directories(backups, error);
  if (error) return backup_error(error.message());
  std::string base =
      std::string(catalogs::kSafetyCopyPrefix) + std::string(stamp) + "-" + std::to_string(gen);
  // For example, stamp S and gen 1 try "S-1", then "S-1-2", "S-1-3" and so on, each with the
  // prefix in front; create_directory returns false without an error when the name is taken.
  for (int n = 1;; ++n) {
    fs::path candidate = backups / (n == 1 ? base : base + "-" + std::to_string(n));
    if (fs::create_directory(candidate, error)) {
      auto synced = files.sync_folder(backups);
      if (!synced) return backup_error(platform::system_text_of(synced.error()));
      return candidate;
    }
    // Any other failure stops the search, so the loop never spins on an error.
    if (error) return backup_error(error.message());
  }
}

}  // namespace

Status make_safety_copies(platform::FileSystem& files, const fs::path& catalog_folder,
                          const fs::path& backups, std::string_view stamp, std::int64_t gen,
                          const std::string& archive_text) {
  auto folder = new_copy_folder(files, backups, stamp, gen);
  if (!folder) return folder.error();
  const std::string database = std::string(store::kDatabaseFileName);
  // The database file is always copied; the WAL is copied only when it exists.
  for (const std::string& name : {database, database + "-wal"}) {
    std::error_code error;
    if (name != database && !fs::exists(catalog_folder / name, error)) continue;
    auto copied = files.copy_synced(catalog_folder / name, *folder / name);
    if (!copied) return backup_error(platform::system_text_of(copied.error()));
  }
  auto written = files.write_synced(*folder / archive_file_name(gen), archive_text);
  if (!written) return backup_error(platform::system_text_of(written.error()));
  // Forces the new folder's entries to disk, so the copies are reachable after a crash.
  auto synced = files.sync_folder(*folder);
  if (!synced) return backup_error(platform::system_text_of(synced.error()));
  return success();
}

}  // namespace talvoris::generations
