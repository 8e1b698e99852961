#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/secret_bytes.h"

namespace talvoris::crypto {

struct Argon2idParams {
  std::uint32_t memory_kib = 0;
  std::uint32_t iterations = 0;
  std::uint32_t parallelism = 0;  // lanes

  friend bool operator==(const Argon2idParams&, const Argon2idParams&) = default;
};

// Argon2id, version 0x13, no secret and no associated data. Any lane count is
// accepted; at most a few threads compute them, which does not change the
// output. A library failure (for instance memory that cannot be allocated)
// comes back as a cipher error carrying the library's text.
Result<SecretBytes> argon2id(std::string_view password, std::span<const std::uint8_t> salt,
                             const Argon2idParams& params, std::size_t output_size);

}  // namespace talvoris::crypto
