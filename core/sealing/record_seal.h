#pragma once

#include <string>
#include <string_view>

#include "commands/error.h"
#include "crypto/keys.h"
#include "platform/random.h"
#include "sealing/client_key.h"
#include "sealing/record_address.h"

namespace talvoris::sealing {

// Seals `text` ("KSS1", Base64) under the client key inside
// `wrapped_client_key`, bound to the record's address. Every seal draws a
// fresh nonce, so sealing the same text twice gives different results.
Result<std::string> seal_record(const crypto::MasterKey& master_key, const RecordAddress& address,
                                std::string_view wrapped_client_key, std::string_view text,
                                platform::Random& random);

// The text of a record sealed at exactly this address. A sealed value moved
// to another client, row or kind does not open.
Result<std::string> open_record(const crypto::MasterKey& master_key, const RecordAddress& address,
                                std::string_view wrapped_client_key, std::string_view sealed);

// The bytes of a record sealed under `label` (see record_label) with a client
// key already unwrapped, for callers that open many records of one client.
// Whether the bytes are text is the caller's to check.
Result<crypto::SecretBytes> open_record_bytes(const ClientKey& client_key, std::string_view label,
                                              std::string_view sealed);

}  // namespace talvoris::sealing
