#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "commands/error.h"
#include "crypto/secret_bytes.h"
#include "files/chunk_store.h"
#include "files/file_records.h"

namespace talvoris::files {

// Whole-file results through a command stop here.
inline constexpr std::uint64_t kMostInMemory = 25 * 1024 * 1024;

// Hands each opened chunk's plaintext on, in order. The buffer is wiped as
// soon as the visitor returns.
using ChunkVisitor = std::function<Status(std::uint64_t index, std::span<const std::uint8_t> plain)>;

// Opens chunks `first` … `last` of the record, in order.
Status visit_chunks(const ChunkStore& store, const OwnerAccess& owner, std::string_view file_id,
                    const FileRecord& record, std::uint64_t first, std::uint64_t last,
                    const ChunkVisitor& visit);

struct WholeFile {
  crypto::SecretBytes bytes;
  std::string fingerprint;
};

// The whole plaintext and its fingerprint. "size" when the record claims
// more than 25 MiB, and also when the chunks bring more than that, whatever
// the record claims.
Result<WholeFile> read_whole_file(const ChunkStore& store, const OwnerAccess& owner,
                                  std::string_view file_id, const FileRecord& record);

// Whether every chunk opens and the plaintext's fingerprint is `expected`.
bool verify_file(const ChunkStore& store, const OwnerAccess& owner, std::string_view file_id,
                 const FileRecord& record, std::string_view expected);

}  // namespace talvoris::files
