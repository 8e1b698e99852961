/*
 * Seals and opens AES-256-GCM messages through OpenSSL's EVP interface, with the tag carried after
 * the ciphertext. Both directions start a context with the key, nonce and associated data, then
 * pass the data through once. Sealing appends the tag it reads out, and opening sets the tag
 * before the final call so that call checks it. Each OpenSSL failure becomes a cipher-failure
 * error carrying OpenSSL's reason text when one is queued.
 */
#include "crypto/aes_gcm.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "commands/vault_errors.h"

namespace talvoris::crypto {
namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

Error cipher_error(const char* fallback) {
  // Takes the oldest queued OpenSSL error and clears the rest, so a later failure does not report
  // a stale reason.
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  const char* reason = code ? ERR_reason_error_string(code) : nullptr;
  return vault_error(VaultError::cipher_failure, reason ? reason : fallback);
}

// OpenSSL counts lengths in int; chunks and archives stay far below that.
bool fits(std::span<const std::uint8_t> bytes) { return bytes.size() <= INT_MAX; }

Result<CipherContext> started(bool encrypt, std::span<const std::uint8_t, kAesGcmKeySize> key,
                              std::span<const std::uint8_t, kAesGcmNonceSize> nonce,
                              std::span<const std::uint8_t> associated_data) {
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context) return cipher_error("AES-GCM unavailable");
  int length = 0;
  // Associated data goes in through an update with no output buffer, which GCM authenticates
  // without encrypting. Empty associated data skips that call.
  if (EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data(),
                        encrypt ? 1 : 0) != 1 ||
      (!associated_data.empty() &&
       EVP_CipherUpdate(context.get(), nullptr, &length, associated_data.data(),
                        static_cast<int>(associated_data.size())) != 1)) {
    return cipher_error("AES-GCM failed");
  }
  return context;
}

}  // namespace

Result<std::string> aes256gcm_seal(std::span<const std::uint8_t, kAesGcmKeySize> key,
                                   std::span<const std::uint8_t, kAesGcmNonceSize> nonce,
                                   std::span<const std::uint8_t> associated_data,
                                   std::span<const std::uint8_t> plaintext) {
  if (!fits(associated_data) || !fits(plaintext)) return cipher_error("input too long");
  auto context = started(true, key, nonce, associated_data);
  if (!context) return context.error();
  // GCM keeps the length, so the result is the ciphertext plus the tag: a 100-byte plaintext gives
  // 116 bytes, with the tag at offset 100.
  std::string sealed(plaintext.size() + kAesGcmTagSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  int length = 0, final_length = 0;
  // Final writes at out + length. After the update, length equals the plaintext size, or it stays
  // 0 when an empty plaintext skipped the update.
  if ((!plaintext.empty() && EVP_EncryptUpdate(context->get(), out, &length, plaintext.data(),
                                               static_cast<int>(plaintext.size())) != 1) ||
      EVP_EncryptFinal_ex(context->get(), out + length, &final_length) != 1 ||
      EVP_CIPHER_CTX_ctrl(context->get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kAesGcmTagSize),
                          out + plaintext.size()) != 1) {
    return cipher_error("AES-GCM failed");
  }
  return sealed;
}

Result<SecretBytes> aes256gcm_open(std::span<const std::uint8_t, kAesGcmKeySize> key,
                                   std::span<const std::uint8_t, kAesGcmNonceSize> nonce,
                                   std::span<const std::uint8_t> associated_data,
                                   std::span<const std::uint8_t> sealed) {
  // The length check comes first because splitting off the tag below needs at least 16 bytes.
  // Exactly 16 bytes gives an empty ciphertext, and only the tag is checked.
  if (sealed.size() < kAesGcmTagSize) return cipher_error("ciphertext too short");
  if (!fits(associated_data) || !fits(sealed)) return cipher_error("input too long");
  auto context = started(false, key, nonce, associated_data);
  if (!context) return context.error();
  auto ciphertext = sealed.first(sealed.size() - kAesGcmTagSize);
  auto tag = sealed.last(kAesGcmTagSize);
  SecretBytes plaintext(ciphertext.size());
  int length = 0, final_length = 0;
  if (!ciphertext.empty() &&
      EVP_DecryptUpdate(context->get(), plaintext.data(), &length, ciphertext.data(),
                        static_cast<int>(ciphertext.size())) != 1) {
    return cipher_error("AES-GCM failed");
  }
  // The expected tag must be set before DecryptFinal_ex, which is the call that compares it.
  if (EVP_CIPHER_CTX_ctrl(context->get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kAesGcmTagSize),
                          const_cast<std::uint8_t*>(tag.data())) != 1 ||
      EVP_DecryptFinal_ex(context->get(), plaintext.data() + length, &final_length) != 1) {
    // The plaintext computed so far is unauthenticated; SecretBytes zeroes it.
    return cipher_error("authentication failed");
  }
  return plaintext;
}

}  // namespace talvoris::crypto
