/*
 * Derives keys with HKDF-SHA256 through OpenSSL's KDF interface. It fetches the algorithm, makes a
 * context, and derives with the digest, input key and info passed as parameters, with no salt
 * among them. Any failure becomes a cipher-failure error with OpenSSL's reason.
 */
#include "crypto/hkdf.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>

#include "commands/vault_errors.h"

namespace talvoris::crypto {
namespace {

struct KdfFree {
  void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
};
struct KdfContextFree {
  void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

Error openssl_error() {
  // Pops the oldest queued error and clears the rest, falling back to a fixed text when the queue
  // is empty.
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  const char* reason = code ? ERR_reason_error_string(code) : nullptr;
  return vault_error(VaultError::cipher_failure, reason ? reason : "HKDF failed");
}

}  // namespace

Result<SecretBytes> hkdf_sha256(std::span<const std::uint8_t> input_key, std::string_view info,
                                std::size_t output_size) {
  std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
  if (!kdf) return openssl_error();
  std::unique_ptr<EVP_KDF_CTX, KdfContextFree> context(EVP_KDF_CTX_new(kdf.get()));
  if (!context) return openssl_error();

  // This is a writable array because the parameter builder takes char*. A length of 0 there means
  // the string's length is measured.
  char digest[] = "SHA256";
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(
          OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(input_key.data()), input_key.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()),
                                        info.size()),
      OSSL_PARAM_construct_end(),
  };
  SecretBytes output(output_size);
  if (EVP_KDF_derive(context.get(), output.data(), output.size(), params) != 1) {
    return openssl_error();
  }
  return output;
}

}  // namespace talvoris::crypto
