/*
 * Implements the backup command handlers. Each resolves the backup folder of the noted or the
 * currently active catalogue, holds `folder_changes` around the file work of commands that change
 * a folder, calls the archive, chunk or copy-target functions, and turns the result into JSON.
 * Commands that delete or copy first confirm through VaultCommit::resume that the noted vault is
 * still unlocked. Errors from the layers below pass through unchanged, except folder resolution
 * failures, which are rewrapped with code "backup".
 */
#include "backup/backup_operations.h"

#include <algorithm>

#include "backup/archive_folder.h"
#include "backup/backup_messages.h"
#include "backup/chunk_folder.h"
#include "backup/chunk_lists.h"
#include "backup/copy_targets.h"
#include "catalogs/catalog_folders.h"
#include "commands/error_codes.h"
#include "encoding/base64.h"
#include "state/state_access.h"

namespace talvoris::backup {
namespace fs = std::filesystem;

namespace {

// One day: a normal collection keeps unreferenced chunks younger than this, while an immediate one
// passes zero.
constexpr std::chrono::seconds kChunkGrace{86400};

// Uses whichever catalogue is active when the command runs, for quick commands that carry no note.
Result<fs::path> current_backup_folder(BackupServices& b) {
  return backup_folder_of(b, state::active_catalog(b.vault.state));
}

Result<fs::path> chunk_folder_of(BackupServices& b, const Result<ActiveCatalog>& catalog) {
  auto folder = backup_folder_of(b, catalog);
  if (!folder) return folder;
  return *folder / catalogs::kChunkFolderName;
}

// The catalogue a command was sent for, if its vault is still the one noted
// and unlocked. The key itself is not used: only someone who can open the
// practice may delete or copy its backups.
Result<ActiveCatalog> unlocked_catalog(BackupServices& b, const Result<state::VaultBasis>& noted) {
  if (!noted) return noted.error();
  auto commit = state::VaultCommit::resume(b.vault.state, *noted);
  if (!commit) return commit.error();
  if (auto unlocked = commit->require_unlocked(); !unlocked) return unlocked.error();
  return commit->catalog();
}

Json path_json(const fs::path& path) { return Json(path.string()); }

Json entries_json(const std::vector<ArchiveEntry>& archives) {
  Json entries = Json::array();
  for (const auto& archive : archives) {
    entries.push_back(Json{{"name", archive.name}, {"size", archive.size}});
  }
  return entries;
}

}  // namespace

// A catalogue error passes through as it is; a folder error keeps its message but takes code
// "backup".
Result<fs::path> backup_folder_of(BackupServices& b, const Result<ActiveCatalog>& catalog) {
  if (!catalog) return catalog.error();
  auto folder = catalogs::backup_folder(b.paths, catalog->id);
  if (!folder) return Error{code::backup, folder.error().message};
  return folder;
}

Result<Json> write(BackupServices& b, const Result<ActiveCatalog>& noted, std::string_view name,
                   std::string_view contents) {
  auto folder = backup_folder_of(b, noted);
  if (!folder) return folder.error();
  // The lock is taken only after the folder is known and covers just the file work; list and read
  // take no lock.
  std::scoped_lock changes(b.folder_changes);
  auto written = write_archive(b.vault.files, *folder, name, contents, Thinning::after_write);
  if (!written) return written.error();
  return path_json(*written);
}

Result<Json> list(BackupServices& b) {
  auto folder = current_backup_folder(b);
  if (!folder) return folder.error();
  auto archives = list_archives(*folder);
  if (!archives) return archives.error();
  // list_archives returns oldest first; reversed so backup_list answers newest first.
  std::reverse(archives->begin(), archives->end());
  return entries_json(*archives);
}

Result<Json> read(BackupServices& b, const Result<ActiveCatalog>& noted, std::string_view name) {
  auto folder = backup_folder_of(b, noted);
  if (!folder) return folder.error();
  auto text = read_archive(b.vault.files, *folder, name);
  if (!text) return text.error();
  return Json(std::move(*text));
}

Result<Json> discard_before(BackupServices& b, const Result<state::VaultBasis>& noted,
                            std::string_view name) {
  auto catalog = unlocked_catalog(b, noted);
  if (!catalog) return catalog.error();
  auto folder = backup_folder_of(b, catalog);
  if (!folder) return folder.error();
  std::scoped_lock changes(b.folder_changes);
  // listed_name refuses a name that is not in the folder.
  auto deleted = backup::discard_before(b.vault.files, *folder, name, DiscardBy::listed_name);
  if (!deleted) return deleted.error();
  return Json(*deleted);
}

Result<Json> folder(BackupServices& b) {
  auto folder = current_backup_folder(b);
  if (!folder) return folder.error();
  return path_json(*folder);
}

Result<Json> collect_garbage(BackupServices& b, const Result<ActiveCatalog>& noted,
                             bool immediate) {
  auto folder = backup_folder_of(b, noted);
  if (!folder) return folder.error();
  std::scoped_lock changes(b.folder_changes);
  // Every archive's chunk list is read first; if one cannot be read this returns before any chunk
  // is deleted.
  auto referenced = referenced_chunks(b.vault.files, *folder);
  if (!referenced) return referenced.error();
  auto deleted = collect_chunks(b.vault.files, *folder / catalogs::kChunkFolderName, *referenced,
                                immediate ? std::chrono::seconds(0) : kChunkGrace,
                                b.vault.clock.wall());
  if (!deleted) return deleted.error();
  return Json(*deleted);
}

Result<Json> chunks_missing(BackupServices& b, const std::vector<std::string>& names) {
  auto chunks = chunk_folder_of(b, state::active_catalog(b.vault.state));
  if (!chunks) return chunks.error();
  return Json(missing_chunks(*chunks, names));
}

Result<Json> chunk_read(BackupServices& b, std::string_view name) {
  auto chunks = chunk_folder_of(b, state::active_catalog(b.vault.state));
  if (!chunks) return chunks.error();
  auto blob = read_chunk_file(b.vault.files, *chunks, name);
  if (!blob) return blob.error();
  // The outer error is a file error; an empty inner value means the chunk file is not there.
  if (!*blob) return Error{code::backup, std::string(message::kChunkMissing)};
  return Json(base64_encode({reinterpret_cast<const std::uint8_t*>((*blob)->data()),
                             (*blob)->size()}));
}

Result<Json> chunk_sizes(BackupServices& b, const std::vector<std::string>& names) {
  auto chunks = chunk_folder_of(b, state::active_catalog(b.vault.state));
  if (!chunks) return chunks.error();
  return Json(backup::chunk_sizes(*chunks, names));
}

Result<Json> mirror_write(BackupServices& b, const Result<state::VaultBasis>& noted,
                          std::string_view dir, std::string_view name, std::string_view contents) {
  auto catalog = unlocked_catalog(b, noted);
  if (!catalog) return catalog.error();
  // The target is resolved before any folder work, and a bad path is reported with the mirror path
  // message.
  auto target = resolve_target(dir, message::kMirrorPath);
  if (!target) return target.error();
  auto local = backup_folder_of(b, catalog);
  if (!local) return local.error();
  std::scoped_lock changes(b.folder_changes);
  auto written = backup::mirror_write(b.vault.files, LocalBackups{*local},
                                      mirror_folder(*target, catalog->id), name, contents,
                                      b.vault.clock.wall());
  if (!written) return written.error();
  return path_json(*written);
}

// Listing a mirror needs no unlocked vault and takes no lock, since it only reads.
Result<Json> mirror_list(BackupServices&, const Result<ActiveCatalog>& noted, std::string_view dir) {
  if (!noted) return noted.error();
  auto target = resolve_target(dir, message::kMirrorPath);
  if (!target) return target.error();
  auto archives = backup::mirror_list(mirror_folder(*target, noted->id));
  if (!archives) return archives.error();
  return entries_json(*archives);
}

Result<Json> mirror_discard(BackupServices& b, const Result<state::VaultBasis>& noted,
                            std::string_view dir, std::string_view name) {
  auto catalog = unlocked_catalog(b, noted);
  if (!catalog) return catalog.error();
  auto target = resolve_target(dir, message::kMirrorPath);
  if (!target) return target.error();
  std::scoped_lock changes(b.folder_changes);
  auto deleted =
      backup::mirror_discard(b.vault.files, mirror_folder(*target, catalog->id), name);
  if (!deleted) return deleted.error();
  return Json(*deleted);
}

Result<Json> copy_to(BackupServices& b, const Result<state::VaultBasis>& noted,
                     std::string_view dir, std::string_view name, std::string_view contents) {
  auto catalog = unlocked_catalog(b, noted);
  if (!catalog) return catalog.error();
  // The copy target uses its own path message and is passed as resolved, not through
  // mirror_folder.
  auto target = resolve_target(dir, message::kCopyPath);
  if (!target) return target.error();
  auto local = backup_folder_of(b, catalog);
  if (!local) return local.error();
  std::scoped_lock changes(b.folder_changes);
  auto written = backup::copy_to(b.vault.files, LocalBackups{*local}, *target, name, contents);
  if (!written) return written.error();
  return path_json(*written);
}

}  // namespace talvoris::backup
