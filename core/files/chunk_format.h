#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "crypto/secret_bytes.h"
#include "platform/random.h"
#include "sealing/client_key.h"

// The bytes of one stored chunk: "KSC1", a 24-byte nonce, the ciphertext and
// the 16-byte tag of XChaCha20-Poly1305 under the owner's key. The associated
// data binds the chunk to its owner, its file, its place and whether it ends
// the file, so chunks cannot be swapped, reordered or dropped unnoticed.
namespace talvoris::files {

inline constexpr std::size_t kChunkPlaintext = 4 * 1024 * 1024;
inline constexpr std::string_view kChunkMagic = "KSC1";
inline constexpr std::size_t kNonceSize = 24;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kChunkOverhead = kChunkMagic.size() + kNonceSize + kTagSize;

// The owner's key: the same key the owner's sealed records are sealed under.
using OwnerKey = sealing::ClientKey;

// Where chunk `index` of a file sits: its owner, its file and its place.
struct ChunkPlace {
  std::string_view owner_id;
  std::string_view file_id;
  std::uint64_t index = 0;
  bool last = false;
};

// "KSC1" ‖ "talvoris/file/" + owner + "/" + file ‖ index (u64 big-endian) ‖ last.
std::string chunk_associated_data(const ChunkPlace& place);

// The chunk file's bytes for `plaintext`, under a fresh random nonce. A
// failing random source is "Šifrovanie: " + its text.
Result<std::string> seal_chunk(const OwnerKey& key, const ChunkPlace& place,
                               std::span<const std::uint8_t> plaintext, platform::Random& random);

// The plaintext of a chunk file's bytes. Too short, another magic, another
// key or another place all fail alike, as a record that cannot be opened.
Result<crypto::SecretBytes> open_chunk(const OwnerKey& key, const ChunkPlace& place,
                                       std::string_view chunk);

}  // namespace talvoris::files
