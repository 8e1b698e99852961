/*
 * Decodes standard Base64 with libsodium into a zeroing buffer, refusing text outside the alphabet
 * before libsodium sees it.
 */
#include "vault/secret_argument.h"

#include <sodium.h>

#include "encoding/base64.h"

namespace talvoris::vault {

std::optional<crypto::SecretBytes> decode_secret(std::string_view base64) {
  if (!in_base64_alphabet(base64)) return std::nullopt;
  // An upper bound: 24 characters reserve 21 bytes, trimmed to 16.
  crypto::SecretBytes bytes(base64.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes.data(), bytes.size(), base64.data(), base64.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != base64.data() + base64.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace talvoris::vault
