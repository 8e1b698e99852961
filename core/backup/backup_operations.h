#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "backup/backup_services.h"
#include "commands/json.h"
#include "state/vault_commit.h"

// The backup commands' bodies. A command that waits for the worker pool is
// given the catalogue (or the vault's state) noted when the call was taken,
// so its files go where they were meant to even after a catalogue switch.
namespace talvoris::backup {

// The backup folder of the catalogue a command was sent for.
Result<std::filesystem::path> backup_folder_of(BackupServices& b,
                                               const Result<ActiveCatalog>& catalog);

// Archives in the catalogue's backup folder.
Result<Json> write(BackupServices& b, const Result<ActiveCatalog>& noted, std::string_view name,
                   std::string_view contents);
Result<Json> list(BackupServices& b);
Result<Json> read(BackupServices& b, const Result<ActiveCatalog>& noted, std::string_view name);
Result<Json> discard_before(BackupServices& b, const Result<state::VaultBasis>& noted,
                            std::string_view name);
Result<Json> folder(BackupServices& b);

// Chunks in its "kusky".
Result<Json> collect_garbage(BackupServices& b, const Result<ActiveCatalog>& noted,
                             bool immediate);
Result<Json> chunks_missing(BackupServices& b, const std::vector<std::string>& names);
Result<Json> chunk_read(BackupServices& b, std::string_view name);
Result<Json> chunk_sizes(BackupServices& b, const std::vector<std::string>& names);

// Copies on other disks.
Result<Json> mirror_write(BackupServices& b, const Result<state::VaultBasis>& noted,
                          std::string_view dir, std::string_view name, std::string_view contents);
Result<Json> mirror_list(BackupServices& b, const Result<ActiveCatalog>& noted,
                         std::string_view dir);
Result<Json> mirror_discard(BackupServices& b, const Result<state::VaultBasis>& noted,
                            std::string_view dir, std::string_view name);
Result<Json> copy_to(BackupServices& b, const Result<state::VaultBasis>& noted,
                     std::string_view dir, std::string_view name, std::string_view contents);

}  // namespace talvoris::backup
