/*
 * Seals and opens record text under a per-client key that is unwrapped from the master key on
 * every call. Both directions first build the record label from the address, so a malformed
 * address fails before any key work. They then unwrap the client key and run the crypto with the
 * label as the binding. open_record adds a UTF-8 check on top of open_record_bytes, which callers
 * holding an unwrapped key use directly.
 */
#include "sealing/record_seal.h"

#include <span>

#include "commands/error_codes.h"
#include "commands/vault_errors.h"
#include "crypto/key_container.h"
#include "encoding/base64.h"
#include "sealing/client_key.h"
#include "sealing/sealing_messages.h"
#include "sealing/utf8.h"

namespace talvoris::sealing {
namespace {

// Views the string's bytes in place, so the span is only valid while the storage behind text
// lives.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Result<std::string> seal_record(const crypto::MasterKey& master_key, const RecordAddress& address,
                                std::string_view wrapped_client_key, std::string_view text,
                                platform::Random& random) {
  auto label = record_label(address);
  if (!label) return label.error();
  auto client_key = unwrap_client_key(master_key, address.client_id, wrapped_client_key);
  if (!client_key) return client_key.error();
  auto sealed = crypto::seal_secret(client_key->bytes(), *label, bytes_of(text), random);
  if (!sealed) return sealed.error();
  return base64_encode(*sealed);
}

Result<crypto::SecretBytes> open_record_bytes(const ClientKey& client_key, std::string_view label,
                                              std::string_view sealed) {
  auto container = base64_decode_public(sealed);
  // Bad Base64 and a failed open both return record_unopenable, so the caller cannot tell a
  // malformed seal from a wrong key, client, kind or row.
  if (!container) return vault_error(VaultError::record_unopenable);
  crypto::Opened opened = crypto::open_sealed_secret(client_key.bytes(), label, *container);
  auto* plaintext = std::get_if<crypto::SecretBytes>(&opened);
  if (!plaintext) return vault_error(VaultError::record_unopenable);
  return std::move(*plaintext);
}

Result<std::string> open_record(const crypto::MasterKey& master_key, const RecordAddress& address,
                                std::string_view wrapped_client_key, std::string_view sealed) {
  auto label = record_label(address);
  if (!label) return label.error();
  auto client_key = unwrap_client_key(master_key, address.client_id, wrapped_client_key);
  if (!client_key) return client_key.error();
  auto plaintext = open_record_bytes(*client_key, *label, sealed);
  if (!plaintext) return plaintext.error();

  std::string_view text(reinterpret_cast<const char*>(plaintext->data()), plaintext->size());
  // Bytes that opened correctly but are not UTF-8 get their own "record" error with
  // kRecordNotText, distinct from record_unopenable.
  if (!is_utf8(text)) return Error{code::record, std::string(message::kRecordNotText)};
  return std::string(text);
}

}  // namespace talvoris::sealing
