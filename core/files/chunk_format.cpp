/*
 * Seals and opens single file chunks with libsodium's XChaCha20-Poly1305, building the same
 * associated data on both sides from the chunk's ChunkPlace. seal_chunk lays out the magic, a
 * freshly drawn nonce and the ciphertext with its tag in one string. open_chunk reads that layout
 * back and returns plaintext only when the tag verifies under the same key and place.
 */
#include "files/chunk_format.h"

#include <sodium.h>

#include "commands/vault_errors.h"

namespace talvoris::files {

std::string chunk_associated_data(const ChunkPlace& place) {
  std::string data(kChunkMagic);
  data += "talvoris/file/";
  data += place.owner_id;
  data += '/';
  data += place.file_id;
  // Eight bytes, most significant first: index 1 appends seven zero bytes and then 0x01.
  for (int shift = 56; shift >= 0; shift -= 8) {
    data += static_cast<char>((place.index >> shift) & 0xff);
  }
  data += static_cast<char>(place.last ? 1 : 0);
  return data;
}

Result<std::string> seal_chunk(const OwnerKey& key, const ChunkPlace& place,
                               std::span<const std::uint8_t> plaintext, platform::Random& random) {
  std::array<std::uint8_t, kNonceSize> nonce{};
  if (Status drawn = random.fill(nonce); !drawn) {
    return vault_error(VaultError::cipher_failure, drawn.error().message);
  }
  std::string ad = chunk_associated_data(place);
  // The size is exact: magic, nonce and tag plus the plaintext. The ciphertext has the plaintext's
  // length and is followed by the tag, both written at offset magic plus nonce.
  std::string chunk(kChunkOverhead + plaintext.size(), '\0');
  chunk.replace(0, kChunkMagic.size(), kChunkMagic);
  chunk.replace(kChunkMagic.size(), kNonceSize, reinterpret_cast<const char*>(nonce.data()),
                kNonceSize);
  auto* sealed = reinterpret_cast<unsigned char*>(chunk.data() + kChunkMagic.size() + kNonceSize);
  unsigned long long sealed_size = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      sealed, &sealed_size, plaintext.data(), plaintext.size(),
      reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr, nonce.data(),
      key.bytes().data());
  return chunk;
}

Result<crypto::SecretBytes> open_chunk(const OwnerKey& key, const ChunkPlace& place,
                                       std::string_view chunk) {
  // This check makes sealed_size at least kTagSize, so the plaintext size below cannot wrap.
  if (chunk.size() < kChunkOverhead || !chunk.starts_with(kChunkMagic)) {
    return vault_error(VaultError::record_unopenable);
  }
  const auto* nonce = reinterpret_cast<const unsigned char*>(chunk.data() + kChunkMagic.size());
  const auto* sealed = nonce + kNonceSize;
  std::size_t sealed_size = chunk.size() - kChunkMagic.size() - kNonceSize;
  std::string ad = chunk_associated_data(place);
  crypto::SecretBytes plaintext(sealed_size - kTagSize);
  unsigned long long opened_size = 0;
  // A wrong key, another owner, file, index or last flag, or any altered byte makes the tag check
  // fail, and that is reported the same way as a bad magic.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          plaintext.data(), &opened_size, nullptr, sealed, sealed_size,
          reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nonce,
          key.bytes().data()) != 0) {
    return vault_error(VaultError::record_unopenable);
  }
  return plaintext;
}

}  // namespace talvoris::files
