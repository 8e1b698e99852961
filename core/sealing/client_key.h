#pragma once

#include <string>
#include <string_view>

#include "commands/error.h"
#include "crypto/keys.h"
#include "platform/random.h"

namespace talvoris::sealing {

// The random key every sealed text of one client is sealed under. It is
// stored only wrapped under the master key, bound to the client's identifier.
using ClientKey = crypto::Key32<struct ClientKeyPurpose>;

// A new client key, wrapped ("KSW1") and given as Base64.
Result<std::string> new_wrapped_client_key(const crypto::MasterKey& master_key,
                                           std::string_view client_id, platform::Random& random);

// The client key inside `wrapped` (Base64). Bad Base64, another client, another
// practice and damage all fail alike: the record cannot be opened.
Result<ClientKey> unwrap_client_key(const crypto::MasterKey& master_key, std::string_view client_id,
                                    std::string_view wrapped);

}  // namespace talvoris::sealing
