#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_services.h"
#include "commands/json.h"
#include "state/vault_commit.h"

// The file store and the backup chunks: every stored file put into the
// backup folder's chunks, and one file brought back from chunks into the
// store. Both work on the catalogue and vault noted when the call was taken;
// a catalogue switch or a lock meanwhile stops them before they read or
// write anything of another practice.
namespace talvoris::backup {

// Puts every file the backup takes (no recordings, no file whose old key is
// not at hand) into backup chunks and returns, per file id, its chunk names
// in order. "files-backup-progress" reports {done, total} in bytes of
// plaintext and `written`, the chunks that had to be written, after each
// file and every 16 MiB. A file deleted while it was being read is left out.
Result<Json> put_files(BackupServices& b, const Result<state::VaultBasis>& noted);

// Imports the file `file_id` of `owner_id` into the store from the backup
// chunks `names`, read from `dir` + "kusky" (or this computer's backup
// folder's "kusky"), under the owner's current key. Returns the chunks,
// size and fingerprint for the file's row; on any failure the store keeps
// nothing of it.
Result<Json> restore_file(BackupServices& b, const Result<state::VaultBasis>& noted,
                          std::string_view owner_id, std::string_view file_id,
                          const std::vector<std::string>& names,
                          const std::optional<std::string>& dir);

}  // namespace talvoris::backup
