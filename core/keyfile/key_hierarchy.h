#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "crypto/keys.h"
#include "keyfile/key_file.h"
#include "platform/random.h"

namespace talvoris::keyfile {

// A new key file together with the master key it wraps.
struct CreatedKeyFile {
  KeyFile key_file;
  crypto::MasterKey master_key;
};

// A password needs at least 10 characters, counted as Unicode scalar values;
// a recovery secret is 16 bytes (12 words) or 32 bytes (24 words). The key
// derivation parameters must pass kdf_params_usable, so a file is never
// written that would not load again.
Result<CreatedKeyFile> create_key_file(std::string_view password,
                                       std::span<const std::uint8_t> recovery_secret,
                                       const crypto::Argon2idParams& kdf, platform::Random& random);
// As create_key_file, but wrapping an existing database key, for a key file
// made anew for a database that already exists.
Result<CreatedKeyFile> create_key_file(std::string_view password,
                                       std::span<const std::uint8_t> recovery_secret,
                                       const crypto::Argon2idParams& kdf,
                                       const crypto::DatabaseKey& database_key,
                                       platform::Random& random);

// A wrong password, recovery secret or device output is reported as such
// (wrong password, recovery key of another practice, Windows Hello did not
// unlock); every other failure means the key file is damaged.
Result<crypto::MasterKey> open_by_password(const KeyFile& key_file, std::string_view password);
Result<crypto::MasterKey> open_by_recovery_secret(const KeyFile& key_file,
                                                  std::span<const std::uint8_t> recovery_secret);
// `hello_output` is the platform authenticator's signature over the challenge.
Result<crypto::MasterKey> open_by_device(const KeyFile& key_file,
                                         std::span<const std::uint8_t> hello_output);

// Any failure here means the key file is damaged.
Result<crypto::DatabaseKey> database_key(const KeyFile& key_file,
                                         const crypto::MasterKey& master_key);
Result<crypto::SecretBytes> recovery_secret(const KeyFile& key_file,
                                            const crypto::MasterKey& master_key);

// Changed copies of `key_file`. The master key stays the same, so nothing
// wrapped under it has to change.
Result<KeyFile> set_password(const KeyFile& key_file, const crypto::MasterKey& master_key,
                             std::string_view new_password, const crypto::Argon2idParams& kdf,
                             platform::Random& random);
Result<KeyFile> set_recovery_secret(const KeyFile& key_file, const crypto::MasterKey& master_key,
                                    std::span<const std::uint8_t> new_recovery_secret,
                                    platform::Random& random);
// Wraps the master key under the device key derived from `hello_output` and
// records it with `challenge` (Base64), replacing any earlier record.
Result<KeyFile> set_device_unlock(const KeyFile& key_file, const crypto::MasterKey& master_key,
                                  std::string challenge, std::span<const std::uint8_t> hello_output,
                                  platform::Random& random);

}  // namespace talvoris::keyfile
