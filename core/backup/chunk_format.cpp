/*
 * Implements the chunk keys and frame. derive stretches the recovery secret into an encryption key
 * and a naming key with HKDF, under info strings that differ only in their last part. name_of
 * hex-encodes an HMAC of the piece under the naming key. seal prefixes the magic and a fresh nonce
 * to the AES-256-GCM ciphertext, binding the name as associated data. open undoes this, then
 * checks the name against an HMAC of what it decrypted.
 */
#include "backup/chunk_format.h"

#include <array>

#include "backup/backup_messages.h"
#include "commands/error_codes.h"
#include "crypto/aes_gcm.h"
#include "crypto/hkdf.h"
#include "crypto/hmac.h"

namespace talvoris::backup {
namespace {

constexpr std::string_view kApplicationName = "talvoris";
// The nonce follows the 4-byte magic and the ciphertext follows the 12-byte nonce, so they start
// at 4 and 16.
constexpr std::size_t kNonceOffset = kChunkMagic.size();
constexpr std::size_t kCipherOffset = kNonceOffset + crypto::kAesGcmNonceSize;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// For a name n this gives "KSB1|talvoris|" + n. seal and open must build it the same way or every
// tag check fails.
std::string associated_data(std::string_view name) {
  return std::string(kChunkMagic) + "|" + std::string(kApplicationName) + "|" + std::string(name);
}

std::string lower_hex(std::span<const std::uint8_t> bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High nibble first, so 0x3f becomes "3f"; a 32-byte HMAC gives the 64 lowercase characters
    // is_chunk_name accepts.
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0f]);
  }
  return hex;
}

Error damaged() { return Error{code::backup, std::string(message::kChunkDamaged)}; }

std::span<const std::uint8_t, 32> key_of(const crypto::SecretBytes& key) {
  return std::span<const std::uint8_t, 32>(key.data(), 32);
}

}  // namespace

bool is_chunk_name(std::string_view name) {
  if (name.size() != 64) return false;
  for (char c : name) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool has_chunk_frame(std::string_view blob) {
  // 32 bytes is magic, nonce and tag with no ciphertext, so an empty piece still has a frame.
  return blob.size() >= kChunkOverhead && blob.starts_with(kChunkMagic);
}

Result<ChunkKeys> ChunkKeys::derive(std::span<const std::uint8_t> recovery_secret) {
  if (recovery_secret.size() != 16 && recovery_secret.size() != 32) {
    return Error{code::backup, std::string(message::kRecoverySecretLength)};
  }
  // For a 16-byte secret the encryption key's info is "talvoris backup chunks v1 k128|enc"; a
  // 32-byte secret drops " k128".
  std::string info = std::string(kApplicationName) + " backup chunks v1" +
                     (recovery_secret.size() == 16 ? " k128" : "") + "|";
  auto encryption = crypto::hkdf_sha256(recovery_secret, info + "enc", crypto::kAesGcmKeySize);
  if (!encryption) return encryption.error();
  auto naming = crypto::hkdf_sha256(recovery_secret, info + "name", 32);
  if (!naming) return naming.error();
  return ChunkKeys(std::move(*encryption), std::move(*naming));
}

std::string ChunkKeys::name_of(std::span<const std::uint8_t> plaintext) const {
  return lower_hex(crypto::hmac_sha256(naming_.span(), plaintext));
}

Result<std::string> ChunkKeys::seal(std::string_view name, std::span<const std::uint8_t> plaintext,
                                    platform::Random& random) const {
  std::array<std::uint8_t, crypto::kAesGcmNonceSize> nonce{};
  // Each call draws a new nonce, so sealing one piece twice gives different bytes under the same
  // name. A failed fill returns before encrypting.
  if (auto filled = random.fill(nonce); !filled) return filled.error();
  auto sealed = crypto::aes256gcm_seal(key_of(encryption_), nonce, bytes_of(associated_data(name)),
                                       plaintext);
  if (!sealed) return sealed.error();
  std::string blob(kChunkMagic);
  blob.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
  blob += *sealed;
  return blob;
}

Result<crypto::SecretBytes> ChunkKeys::open(std::string_view name,
                                            std::span<const std::uint8_t> blob) const {
  std::string_view frame(reinterpret_cast<const char*>(blob.data()), blob.size());
  // The name check makes the hex decode below well defined, and the frame check keeps the nonce
  // and ciphertext spans in range.
  if (!is_chunk_name(name) || !has_chunk_frame(frame)) return damaged();
  auto nonce = blob.subspan(kNonceOffset).first<crypto::kAesGcmNonceSize>();
  auto plaintext = crypto::aes256gcm_open(key_of(encryption_), nonce,
                                          bytes_of(associated_data(name)),
                                          blob.subspan(kCipherOffset));
  if (!plaintext) return damaged();
  // A blob sealed under this name by someone holding the encryption key but
  // not the naming key still fails here.
  auto expected = crypto::hmac_sha256(naming_.span(), plaintext->span());
  std::array<std::uint8_t, crypto::kHmacSha256Size> claimed{};
  for (std::size_t i = 0; i < claimed.size(); ++i) {
    auto nibble = [](char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10); };
    // Turns each pair of hex digits back into a byte, "3f" into 0x3f, giving the HMAC the name
    // claims.
    claimed[i] = static_cast<std::uint8_t>(nibble(name[2 * i]) << 4 | nibble(name[2 * i + 1]));
  }
  // A mismatch reports damage exactly like a failed tag, without saying which check failed.
  if (!crypto::constant_time_equal(expected, claimed)) return damaged();
  return std::move(*plaintext);
}

}  // namespace talvoris::backup
