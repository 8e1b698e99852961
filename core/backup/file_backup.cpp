#include "backup/file_backup.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "backup/backup_messages.h"
#include "backup/backup_operations.h"
#include "backup/chunk_folder.h"
#include "backup/copy_targets.h"
#include "catalogs/catalog_folders.h"
#include "commands/error_codes.h"
#include "files/chunk_store.h"
#include "files/file_import.h"
#include "files/file_messages.h"
#include "files/file_reading.h"
#include "files/file_records.h"
#include "files/importing.h"
#include "keyfile/key_hierarchy.h"
#include "state/state_access.h"
#include "state/state_messages.h"

namespace talvoris::backup {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kProgressStep = 16 * 1024 * 1024;
// No chunk this program or its user interface writes is larger: a piece of
// the file store and the frame around it.
constexpr std::uint64_t kLargestChunk = files::kChunkPlaintext + kChunkOverhead;

// The chunk keys of the noted vault, derived from its recovery secret. The
// key slots are held only while the secret is unwrapped; the secret itself
// is zeroed on return.
Result<ChunkKeys> chunk_keys(BackupServices& b, const state::VaultBasis& basis) {
  auto commit = state::VaultCommit::resume_unlocked(b.vault.state, basis);
  if (!commit) return commit.error();
  if (!commit->key_file()) {
    return Error{code::not_initialized, std::string(state::message::kNotInitialized)};
  }
  auto secret = keyfile::recovery_secret(*commit->key_file(), *commit->master_key());
  if (!secret) return secret.error();
  return ChunkKeys::derive(secret->span());
}

// Reading the database between two checks of the noted state: an answer that
// came from another catalogue's database, or after a lock, is not used.
template <typename T>
Result<T> unless_changed(BackupServices& b, const state::VaultBasis& basis, Result<T> answer) {
  if (Status same = state::still_current(b.vault.state, basis); !same) return same.error();
  return answer;
}

class PutProgress {
 public:
  PutProgress(EventSink& events, std::uint64_t total) : events_(events), total_(total) {}

  void piece(std::size_t bytes, bool written) {
    done_ += bytes;
    written_ += written ? 1 : 0;
    if (done_ - reported_ >= kProgressStep) report();
  }
  void file_done() { report(); }

 private:
  void report() {
    reported_ = done_;
    events_.emit("files-backup-progress",
                 Json{{"done", done_}, {"total", std::max(total_, done_)}, {"written", written_}});
  }

  EventSink& events_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::uint64_t reported_ = 0;
  std::uint64_t written_ = 0;
};

struct Putting {
  BackupServices& b;
  const state::VaultBasis& basis;
  const ChunkKeys& keys;
  files::ChunkStore store;
  fs::path chunk_folder;
  PutProgress progress;
};

// Whether the file's row is gone, asked of the noted practice's database.
Result<bool> deleted_meanwhile(Putting& p, std::string_view file_id) {
  auto record = unless_changed(p.b, p.basis, files::load_file_record(p.b.vault.state, file_id));
  if (record) return false;
  if (record.error().code == code::record && record.error().message == files::message::kNoFile) {
    return true;
  }
  // The vault changed, or the state cannot be read: no answer to trust.
  if (record.error().code == code::other) return record.error();
  return false;
}

// The backup chunk names of one file in order; none when the file was
// deleted while it was read (its row and its store chunks go together).
using ChunkNames = std::optional<std::vector<std::string>>;
Result<ChunkNames> put_file(Putting& p, const files::BackupFile& file) {
  auto owner = unless_changed(
      p.b, p.basis, files::find_owner_key(p.b.vault.state, file.record.owner_id, file.record.key_gen));
  std::vector<std::string> names;
  Status read = owner ? success() : Status(owner.error());
  if (owner) {
    read = files::visit_chunks(
        p.store, *owner, file.id, file.record, 0, file.record.chunks.size() - 1,
        [&](std::uint64_t, std::span<const std::uint8_t> plain) -> Status {
          auto chunk = put_chunk(p.b.vault.files, p.chunk_folder, p.keys, plain, p.b.vault.random);
          if (!chunk) return chunk.error();
          names.push_back(std::move(chunk->name));
          p.progress.piece(plain.size(), chunk->written);
          return success();
        });
  }
  if (!read) {
    if (read.error().code == code::locked) return read.error();
    auto gone = deleted_meanwhile(p, file.id);
    if (!gone) return gone.error();
    if (*gone) return ChunkNames();
    return read.error();
  }
  p.progress.file_done();
  return ChunkNames(std::move(names));
}

// The plaintext of backup chunks in list order, handed out in pieces of any
// size. A chunk that cannot be read counts as missing; one that does not
// open under its name, as damaged.
class OpenedChunks {
 public:
  OpenedChunks(platform::FileSystem& files, fs::path folder, const ChunkKeys& keys,
               const std::vector<std::string>& names)
      : files_(files), folder_(std::move(folder)), keys_(keys), names_(names) {}

  Result<std::size_t> fill(std::span<std::uint8_t> piece) {
    std::size_t filled = 0;
    while (filled < piece.size()) {
      if (at_ == current_.size()) {
        if (next_ == names_.size()) break;
        if (Status opened = open_next(); !opened) return opened.error();
        continue;
      }
      std::size_t taken = std::min(piece.size() - filled, current_.size() - at_);
      std::memcpy(piece.data() + filled, current_.data() + at_, taken);
      filled += taken;
      at_ += taken;
    }
    return filled;
  }

 private:
  static Error file_error(std::string_view text) {
    return Error{code::other, message::chunk_file_error(text)};
  }

  Status open_next() {
    const std::string& name = names_[next_++];
    std::error_code error;
    auto size = fs::file_size(chunk_file(folder_, name), error);
    if (error) return file_error(message::kChunkMissing);
    if (size > kLargestChunk) return file_error(message::kChunkDamaged);
    auto blob = read_chunk_file(files_, folder_, name);
    if (!blob || !*blob) return file_error(message::kChunkMissing);
    auto plain = keys_.open(name, {reinterpret_cast<const std::uint8_t*>((*blob)->data()),
                                   (*blob)->size()});
    if (!plain) return file_error(message::kChunkDamaged);
    current_ = std::move(*plain);
    at_ = 0;
    return success();
  }

  platform::FileSystem& files_;
  fs::path folder_;
  const ChunkKeys& keys_;
  const std::vector<std::string>& names_;
  crypto::SecretBytes current_;
  std::size_t at_ = 0;
  std::size_t next_ = 0;
};

Result<fs::path> restore_folder(BackupServices& b, const state::VaultBasis& basis,
                                const std::optional<std::string>& dir) {
  if (!dir) {
    auto folder = backup_folder_of(b, basis.catalog);
    if (!folder) return folder.error();
    return *folder / catalogs::kChunkFolderName;
  }
  auto chosen = resolve_target(*dir, message::kMirrorPath);
  if (!chosen) return chosen.error();
  return *chosen / catalogs::kChunkFolderName;
}

// What the chunks of a file bring, before any is read: the plaintext's
// length, for the progress.
std::uint64_t plaintext_size(const fs::path& folder, const std::vector<std::string>& names) {
  std::uint64_t total = 0;
  for (std::uint64_t size : chunk_sizes(folder, names)) {
    total += size > kChunkOverhead ? size - kChunkOverhead : 0;
  }
  return total;
}

}  // namespace

Result<Json> put_files(BackupServices& b, const Result<state::VaultBasis>& noted) {
  if (!noted) return noted.error();
  const state::VaultBasis& basis = *noted;
  auto keys = chunk_keys(b, basis);
  if (!keys) return keys.error();
  auto folder = backup_folder_of(b, basis.catalog);
  if (!folder) return folder.error();
  // A collection or a discard between a chunk found present and the archive
  // that will name it would take the chunk away again.
  std::scoped_lock changes(b.folder_changes);
  auto chosen = unless_changed(b, basis, files::files_for_backup(b.vault.state));
  if (!chosen) return chosen.error();
  std::uint64_t total = 0;
  for (const auto& file : *chosen) total += file.record.size;

  Putting putting{b,
                  basis,
                  *keys,
                  files::ChunkStore(b.vault.files, basis.catalog.folder),
                  *folder / catalogs::kChunkFolderName,
                  PutProgress(b.events, total)};
  Json map = Json::object();
  for (const auto& file : *chosen) {
    auto names = put_file(putting, file);
    if (!names) return names.error();
    if (*names) map[file.id] = std::move(**names);
  }
  return map;
}

Result<Json> restore_file(BackupServices& b, const Result<state::VaultBasis>& noted,
                          std::string_view owner_id, std::string_view file_id,
                          const std::vector<std::string>& names,
                          const std::optional<std::string>& dir) {
  if (!noted) return noted.error();
  const state::VaultBasis& basis = *noted;
  for (const auto& name : names) {
    if (!is_chunk_name(name)) return Error{code::backup, message::invalid_name(name)};
  }
  // Even an empty file has one chunk.
  if (names.empty()) return Error{code::other, message::chunk_file_error(message::kChunkDamaged)};
  auto folder = restore_folder(b, basis, dir);
  if (!folder) return folder.error();
  auto keys = chunk_keys(b, basis);
  if (!keys) return keys.error();
  auto owner = unless_changed(b, basis, files::find_owner_key(b.vault.state, owner_id, 0));
  if (!owner) return owner.error();

  files::ChunkStore store(b.vault.files, basis.catalog.folder);
  OpenedChunks chunks(b.vault.files, *folder, *keys, names);
  files::ImportProgress progress(b.events, file_id, plaintext_size(*folder, names));
  auto stored = files::import_file(
      store, b.vault.random, owner->key, owner_id, file_id,
      [&chunks](std::span<std::uint8_t> piece) { return chunks.fill(piece); },
      progress.piece_done());
  if (!stored) return stored.error();
  progress.finish(stored->size);
  return files::stored_result(*stored);
}

}  // namespace talvoris::backup
