/*
 * Decrypts a file's stored chunks in order and hands each plaintext to a caller's visitor, and
 * builds both whole-file readers on that walk. visit_chunks reads each chunk through the
 * ChunkStore and opens it with the owner's key, stopping at the first failure. read_whole_file
 * gathers the plaintext into one buffer kept under kMostInMemory while feeding a keyed
 * fingerprint. verify_file only feeds the fingerprint and compares it with an expected value.
 */
#include "files/file_reading.h"

#include <sodium.h>

#include "commands/error_codes.h"
#include "files/file_messages.h"
#include "files/fingerprint.h"

namespace talvoris::files {

Status visit_chunks(const ChunkStore& store, const OwnerAccess& owner, std::string_view file_id,
                    const FileRecord& record, std::uint64_t first, std::uint64_t last,
                    const ChunkVisitor& visit) {
  // record_of rejects an empty chunk list, so for such records this index is at least 0. A `last`
  // past it is clamped by the loop condition, so passing 0 … size-1 visits every chunk.
  const std::uint64_t final_index = record.chunks.size() - 1;
  for (std::uint64_t index = first; index <= last && index <= final_index; ++index) {
    auto chunk = store.read(record.chunks[index]);
    if (!chunk) return chunk.error();
    // Each chunk is opened with its listed position and whether it is the last one, along with the
    // owner and file id.
    auto plain = open_chunk(owner.key, {owner.owner_id, file_id, index, index == final_index}, *chunk);
    if (!plain) return plain.error();
    // A visitor's failed status ends the walk and is returned unchanged, and later chunks are not
    // read.
    if (Status visited = visit(index, plain->span()); !visited) return visited;
  }
  return success();
}

Result<WholeFile> read_whole_file(const ChunkStore& store, const OwnerAccess& owner,
                                  std::string_view file_id, const FileRecord& record) {
  const Error too_large{code::size, std::string(message::kTooLargeToRead)};
  // The claimed size is checked before any chunk is read.
  if (record.size > kMostInMemory) return too_large;
  auto fingerprint = Fingerprint::start(owner.key, owner.owner_id);
  if (!fingerprint) return fingerprint.error();
  WholeFile file{crypto::SecretBytes(record.size), {}};
  file.bytes.resize(0);
  std::size_t filled = 0;
  Status read = visit_chunks(store, owner, file_id, record, 0, record.chunks.size() - 1,
                             [&](std::uint64_t, std::span<const std::uint8_t> plain) -> Status {
                               // The ceiling is checked again on what the chunks actually deliver.
                               // For example, a record claiming 10 bytes whose chunks hold 30 MiB
                               // fails at the chunk that would push `filled` past 25 MiB.
                               if (filled + plain.size() > kMostInMemory) return too_large;
                               file.bytes.resize(filled + plain.size());
                               std::copy(plain.begin(), plain.end(), file.bytes.data() + filled);
                               filled += plain.size();
                               // The fingerprint is fed in chunk order, the same order the bytes
                               // are laid out in the buffer.
                               fingerprint->feed(plain);
                               return success();
                             });
  if (!read) return read.error();
  file.fingerprint = fingerprint->finish();
  return file;
}

bool verify_file(const ChunkStore& store, const OwnerAccess& owner, std::string_view file_id,
                 const FileRecord& record, std::string_view expected) {
  auto fingerprint = Fingerprint::start(owner.key, owner.owner_id);
  if (!fingerprint) return false;
  Status read = visit_chunks(store, owner, file_id, record, 0, record.chunks.size() - 1,
                             [&](std::uint64_t, std::span<const std::uint8_t> plain) {
                               fingerprint->feed(plain);
                               return success();
                             });
  if (!read) return false;
  std::string actual = fingerprint->finish();
  // Lengths are compared first because sodium_memcmp takes one length for both buffers. Its
  // comparison time does not depend on where the bytes differ.
  return actual.size() == expected.size() &&
         sodium_memcmp(actual.data(), expected.data(), actual.size()) == 0;
}

}  // namespace talvoris::files
