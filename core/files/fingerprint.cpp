#include "files/fingerprint.h"

#include <array>
#include <cstring>

#include "crypto/hkdf.h"

namespace talvoris::files {

Result<Fingerprint> Fingerprint::start(const OwnerKey& key, std::string_view owner_id) {
  std::string info = "talvoris fingerprint v1|talvoris/fingerprint/" + std::string(owner_id);
  auto mac_key = crypto::hkdf_sha256(key.bytes(), info, 32);
  if (!mac_key) return mac_key.error();
  Fingerprint fingerprint;
  crypto_auth_hmacsha256_init(&fingerprint.state_, mac_key->data(), mac_key->size());
  return fingerprint;
}

// The state holds the key's inner and outer pads: the moved-from copy is wiped.
Fingerprint::Fingerprint(Fingerprint&& other) noexcept {
  std::memcpy(&state_, &other.state_, sizeof state_);
  sodium_memzero(&other.state_, sizeof other.state_);
}

Fingerprint::~Fingerprint() { sodium_memzero(&state_, sizeof state_); }

void Fingerprint::feed(std::span<const std::uint8_t> bytes) {
  crypto_auth_hmacsha256_update(&state_, bytes.data(), bytes.size());
}

std::string Fingerprint::finish() {
  std::array<std::uint8_t, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_final(&state_, mac.data());
  std::array<char, 2 * mac.size() + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), mac.data(), mac.size());
  return std::string(hex.data(), 2 * mac.size());
}

}  // namespace talvoris::files
