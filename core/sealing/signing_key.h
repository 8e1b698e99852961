#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "commands/error.h"
#include "crypto/keys.h"
#include "crypto/secret_bytes.h"

namespace talvoris::sealing {

using SigningPublicKey = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;

// The practice's Ed25519 key pair. Its seed is derived from the master key,
// so the pair survives a password change and is never stored; each command
// derives it anew and drops it when done.
class SigningKey {
 public:
  static Result<SigningKey> derive(const crypto::MasterKey& master_key);

  const SigningPublicKey& public_key() const { return public_key_; }
  Signature sign(std::span<const std::uint8_t> message) const;

 private:
  SigningKey(SigningPublicKey public_key, crypto::SecretBytes secret_key)
      : public_key_(public_key), secret_key_(std::move(secret_key)) {}

  SigningPublicKey public_key_;
  crypto::SecretBytes secret_key_;  // seed then public key, as libsodium keeps it
};

}  // namespace talvoris::sealing
