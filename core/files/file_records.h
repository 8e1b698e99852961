#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/error.h"
#include "crypto/keys.h"
#include "files/chunk_format.h"
#include "state/app_state.h"

// What the store reads from the practice database: a file's row and its
// owner's key. Each query holds the connection slot for itself alone and
// lets go before the key slot is taken, so nothing here nests the two.
namespace talvoris::files {

// The practice's own files belong to this owner.
inline constexpr std::string_view kPracticeOwner = "practice";

struct FileRecord {
  std::string owner_id;
  std::uint64_t key_gen = 0;
  std::vector<std::string> chunks;
  // Not authenticated: whoever reads by it also stops at what it says.
  std::uint64_t size = 0;
  std::string meta_sealed;
};

// "record", "Súbor neexistuje." without a row; "Záznam súboru je poškodený."
// when its chunk list is not a non-empty JSON array of texts; "db-closed" while the
// database is closed.
Result<FileRecord> load_file_record(AppState& state, std::string_view file_id);

// The owner's key of generation `gen`, together with what opens the owner's
// sealed records: the master key and the wrapped key.
struct OwnerAccess {
  std::string owner_id;
  OwnerKey key;
  crypto::MasterKey master_key;
  std::string wrapped_key;
};
Result<OwnerAccess> find_owner_key(AppState& state, std::string_view owner_id, std::uint64_t gen);

// A file as the backup takes it: its id and its row.
struct BackupFile {
  std::string id;
  FileRecord record;
};

// Every file but recordings, ordered by creation and id, whose key is at
// hand: the current generation's, or an old one rewrapped under the current
// master key. A row whose chunk list does not parse fails the query
// ("record"): a backup that silently left a file out would be trusted.
Result<std::vector<BackupFile>> files_for_backup(AppState& state);

// Every chunk name any `files` row lists. A row whose list does not parse
// fails the whole query ("record"), so nothing it may list is taken as free.
Result<std::set<std::string>> referenced_chunks(AppState& state);

// `name` and `mime` of the file's sealed meta (kind "attachment", record
// id + "-m"); none when it does not open.
struct FileMeta {
  std::string name;
  std::string mime;
};
std::optional<FileMeta> open_meta(const OwnerAccess& owner, std::string_view file_id,
                                  std::string_view meta_sealed);

}  // namespace talvoris::files
