#pragma once

#include <optional>
#include <string_view>

#include "crypto/secret_bytes.h"

namespace talvoris::vault {

// Decodes a secret that arrived as standard Base64 straight into a buffer
// that zeroes itself, so no plain copy is left behind. None when the text is
// not strict Base64.
std::optional<crypto::SecretBytes> decode_secret(std::string_view base64);

}  // namespace talvoris::vault
