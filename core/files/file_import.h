#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "commands/error.h"
#include "files/chunk_store.h"
#include "files/fingerprint.h"

namespace talvoris::files {

// What an import stored: the chunk names in order, the plaintext's length
// and its fingerprint.
struct StoredFile {
  std::vector<std::string> chunks;
  std::uint64_t size = 0;
  std::string fingerprint;
};

// Fills `piece` from the source and says how many bytes it put there; fewer
// than asked only at the end of the source.
using PieceSource = std::function<Result<std::size_t>(std::span<std::uint8_t> piece)>;

// Called after each stored piece with the bytes stored so far.
using PieceDone = std::function<void(std::uint64_t done)>;

// Encrypts a file into new chunk files, one 4 MiB piece at a time. Two piece
// buffers are enough: the next piece is read before the current one is
// stored, so the current one knows whether it is the last. Any failure, of
// the source or of the store, removes the chunks this import wrote.
Result<StoredFile> import_file(ChunkStore& store, platform::Random& random, const OwnerKey& key,
                               std::string_view owner_id, std::string_view file_id,
                               const PieceSource& source, const PieceDone& piece_done = {});

// A source over bytes already in memory.
PieceSource bytes_source(std::span<const std::uint8_t> bytes);

}  // namespace talvoris::files
