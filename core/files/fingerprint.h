#pragma once

#include <sodium.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "files/chunk_format.h"

namespace talvoris::files {

// The keyed fingerprint of a file's plaintext: HMAC-SHA256 under a key
// derived from the owner's key, so equal files of one owner match and the
// same file of two owners does not. Fed in chunk order.
class Fingerprint {
 public:
  // The key is HKDF-SHA256 of the owner key with the info
  // "talvoris fingerprint v1|talvoris/fingerprint/" + owner.
  static Result<Fingerprint> start(const OwnerKey& key, std::string_view owner_id);

  Fingerprint(Fingerprint&& other) noexcept;
  Fingerprint(const Fingerprint&) = delete;
  Fingerprint& operator=(const Fingerprint&) = delete;
  Fingerprint& operator=(Fingerprint&&) = delete;
  ~Fingerprint();

  void feed(std::span<const std::uint8_t> bytes);
  // 64 lowercase hexadecimal digits. Call once.
  std::string finish();

 private:
  Fingerprint() = default;
  crypto_auth_hmacsha256_state state_{};
};

}  // namespace talvoris::files
