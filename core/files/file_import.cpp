/*
 * Turns a piece source into sealed chunk files. import_file reads the plaintext through two
 * buffers of kChunkPlaintext bytes, feeds each piece to the owner's fingerprint, seals it with its
 * index and a last flag, writes it under a fresh random name and reports progress. WrittenChunks
 * records every name written and removes them all on destruction unless keep() has taken them
 * first, so every early return discards this import's chunks. bytes_source adapts bytes already in
 * memory into a piece source.
 */
#include "files/file_import.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "commands/vault_errors.h"
#include "crypto/secret_bytes.h"
#include "files/store_names.h"
#include "sealing/record_address.h"

namespace talvoris::files {
namespace {

// The chunks one import has written; they go again unless the import is kept.
class WrittenChunks {
 public:
  explicit WrittenChunks(ChunkStore& store) : store_(store) {}
  WrittenChunks(const WrittenChunks&) = delete;
  WrittenChunks& operator=(const WrittenChunks&) = delete;
  // Errors from remove are ignored, so cleanup is best effort.
  ~WrittenChunks() {
    for (const auto& name : names_) (void)store_.remove(name);
  }

  void add(std::string name) { names_.push_back(std::move(name)); }
  // Leaves names_ empty, so the destructor removes nothing afterwards.
  std::vector<std::string> keep() { return std::exchange(names_, {}); }

 private:
  ChunkStore& store_;
  std::vector<std::string> names_;
};

}  // namespace

Result<StoredFile> import_file(ChunkStore& store, platform::Random& random, const OwnerKey& key,
                               std::string_view owner_id, std::string_view file_id,
                               const PieceSource& source, const PieceDone& piece_done) {
  // Both ids are checked before the source is read at all.
  if (!valid_file_id(file_id)) return vault_error(VaultError::malformed_identifier, file_id);
  if (Status owner = sealing::check_identifier(owner_id); !owner) return owner.error();
  auto fingerprint = Fingerprint::start(key, owner_id);
  if (!fingerprint) return fingerprint.error();

  crypto::SecretBytes current(kChunkPlaintext);
  crypto::SecretBytes next(kChunkPlaintext);
  // The first piece is read before the loop, so an empty source still yields one empty, last
  // chunk.
  auto filled = source(current.span());
  if (!filled) return filled.error();
  std::size_t current_size = *filled;

  WrittenChunks written(store);
  StoredFile stored;
  for (std::uint64_t index = 0;; ++index) {
    // A short piece ends the source; only a full one needs a look ahead.
    std::size_t next_size = 0;
    if (current_size == kChunkPlaintext) {
      auto more = source(next.span());
      if (!more) return more.error();
      next_size = *more;
    }
    // The last flag comes from the look-ahead: a source of exactly 4 MiB fills current, the next
    // read returns 0, and the single chunk is marked last.
    bool last = next_size == 0;
    auto piece = current.span().first(current_size);
    fingerprint->feed(piece);
    // The owner, file, index and last flag go into the sealed chunk; the read tests rely on this
    // to refuse swapped, dropped or borrowed chunks.
    auto chunk = seal_chunk(key, {owner_id, file_id, index, last}, piece, random);
    if (!chunk) return chunk.error();
    auto name = new_chunk_name(random);
    if (!name) return name.error();
    if (Status saved = store.write(*name, *chunk); !saved) return saved.error();
    written.add(std::move(*name));
    stored.size += current_size;
    // Progress is reported after the chunk is written, with the running total of plaintext bytes.
    if (piece_done) piece_done(stored.size);
    if (last) break;
    // The look-ahead buffer becomes the current one, without copying.
    std::swap(current, next);
    current_size = next_size;
  }
  // Taking the names here keeps the destructor of written from removing them.
  stored.chunks = written.keep();
  stored.fingerprint = fingerprint->finish();
  return stored;
}

PieceSource bytes_source(std::span<const std::uint8_t> bytes) {
  // at advances between calls; once the bytes are used up, each call returns 0.
  return [bytes, at = std::size_t{0}](std::span<std::uint8_t> piece) mutable -> Result<std::size_t> {
    std::size_t taken = std::min(piece.size(), bytes.size() - at);
    if (taken > 0) std::memcpy(piece.data(), bytes.data() + at, taken);
    at += taken;
    return taken;
  };
}

}  // namespace talvoris::files
