#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "crypto/secret_bytes.h"
#include "platform/random.h"

// Backup chunks: pieces of attachments sealed with keys derived from the
// recovery secret and named by a keyed hash of their plaintext, so equal
// pieces are stored once and a name says nothing without the secret.
//
//   offset 0   "KSB1"
//   offset 4   12-byte nonce
//   offset 16  AES-256-GCM ciphertext of the piece, then its 16-byte tag
//
// The associated data "KSB1|talvoris|" + name binds a blob to its name.
namespace talvoris::backup {

inline constexpr std::string_view kChunkMagic = "KSB1";
inline constexpr std::size_t kChunkOverhead = 32;  // magic, nonce, tag
inline constexpr std::string_view kChunkExtension = ".ksb";

// Exactly 64 characters of 0-9 and a-f.
bool is_chunk_name(std::string_view name);

// At least the overhead long and starting with the magic: what any blob must
// look like before it is worth opening.
bool has_chunk_frame(std::string_view blob);

// The two keys every chunk of a practice is sealed and named with, derived
// from its recovery secret by HKDF-SHA256 (no salt) with the info
// "talvoris backup chunks v1" (+ " k128" for a 12-word secret) + "|enc" or
// "|name".
class ChunkKeys {
 public:
  // A secret of any length but 16 or 32 bytes is refused.
  static Result<ChunkKeys> derive(std::span<const std::uint8_t> recovery_secret);

  // 64 lowercase hex digits of HMAC-SHA256(naming key, plaintext).
  std::string name_of(std::span<const std::uint8_t> plaintext) const;

  // The chunk file's bytes for a piece already named by name_of.
  Result<std::string> seal(std::string_view name, std::span<const std::uint8_t> plaintext,
                           platform::Random& random) const;

  // The piece inside a chunk file that claims to be `name`: the frame, the
  // tag under the name's associated data and the name itself are checked.
  // Every failure carries kChunkDamaged (code "backup"); the caller words it
  // for its situation.
  Result<crypto::SecretBytes> open(std::string_view name, std::span<const std::uint8_t> blob) const;

 private:
  ChunkKeys(crypto::SecretBytes encryption, crypto::SecretBytes naming)
      : encryption_(std::move(encryption)), naming_(std::move(naming)) {}

  crypto::SecretBytes encryption_;
  crypto::SecretBytes naming_;
};

}  // namespace talvoris::backup
