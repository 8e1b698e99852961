/*
 * Creates and opens client keys: a fresh random key is wrapped under the master key with a label
 * computed from the client identifier and handed out as Base64, and unwrapping reverses these
 * steps with the same label.
 */
#include "sealing/client_key.h"

#include "commands/vault_errors.h"
#include "crypto/key_container.h"
#include "encoding/base64.h"
#include "sealing/record_address.h"

namespace talvoris::sealing {

Result<std::string> new_wrapped_client_key(const crypto::MasterKey& master_key,
                                           std::string_view client_id, platform::Random& random) {
  auto label = client_key_label(client_id);
  if (!label) return label.error();
  auto client_key = ClientKey::random(random);
  if (!client_key) return client_key.error();
  auto wrapped = crypto::wrap_key(master_key.bytes(), *label, client_key->bytes(), random);
  if (!wrapped) return wrapped.error();
  return base64_encode(*wrapped);
}

Result<ClientKey> unwrap_client_key(const crypto::MasterKey& master_key, std::string_view client_id,
                                    std::string_view wrapped) {
  auto label = client_key_label(client_id);
  if (!label) return label.error();
  auto container = base64_decode_public(wrapped);
  // A Base64 failure and a failed unwrap both become record_unopenable, so a caller cannot tell
  // bad text from a wrong client, wrong master key or damaged container.
  if (!container) return vault_error(VaultError::record_unopenable);
  crypto::Opened opened = crypto::unwrap_key(master_key.bytes(), *label, *container);
  auto* key = std::get_if<crypto::SecretBytes>(&opened);
  if (!key) return vault_error(VaultError::record_unopenable);
  return *ClientKey::adopt(std::move(*key));
}

}  // namespace talvoris::sealing
