/*
 * Derives the practice's Ed25519 key pair from the master key through HKDF-SHA256 and signs
 * messages with libsodium's detached signatures.
 */
#include "sealing/signing_key.h"

#include <sodium.h>

#include "crypto/hkdf.h"

namespace talvoris::sealing {
namespace {

constexpr std::string_view kSeedInfo = "talvoris signing-key v1 share";
// Pins the fixed-size SigningPublicKey and Signature arrays, and the buffers below, to libsodium's
// sizes at compile time.
static_assert(crypto_sign_SEEDBYTES == 32 && crypto_sign_PUBLICKEYBYTES == 32 &&
              crypto_sign_SECRETKEYBYTES == 64 && crypto_sign_BYTES == 64);

}  // namespace

Result<SigningKey> SigningKey::derive(const crypto::MasterKey& master_key) {
  // The fixed info string makes the seed deterministic: the same master key always yields the same
  // 32-byte seed, and so the same key pair.
  auto seed = crypto::hkdf_sha256(master_key.bytes(), kSeedInfo, crypto_sign_SEEDBYTES);
  if (!seed) return seed.error();
  SigningPublicKey public_key{};
  crypto::SecretBytes secret_key(crypto_sign_SECRETKEYBYTES);
  crypto_sign_seed_keypair(public_key.data(), secret_key.data(), seed->data());
  return SigningKey(public_key, std::move(secret_key));
}

Signature SigningKey::sign(std::span<const std::uint8_t> message) const {
  Signature signature{};
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(),
                       secret_key_.data());
  return signature;
}

}  // namespace talvoris::sealing
