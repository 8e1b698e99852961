/*
 * Wraps 32-byte keys and seals secrets of any length with XChaCha20-Poly1305 from libsodium, in
 * one container layout: a 4-byte magic naming the kind, a random 24-byte nonce, then the
 * ciphertext and a 16-byte tag. The magic and a required non-empty label form the associated data,
 * so a container only opens for the kind and label it was made with. Opening reports an empty
 * label, an unknown format or a wrong key as an OpenFailure, which cipher_error turns into a
 * cipher-failure error.
 */
#include "crypto/key_container.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <string>

#include "commands/vault_errors.h"

namespace talvoris::crypto {
namespace {

using Magic = std::array<std::uint8_t, 4>;
constexpr Magic kWrappedKey = {'K', 'S', 'W', '1'};
constexpr Magic kSealedSecret = {'K', 'S', 'S', '1'};

constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The header is the magic plus the nonce, 28 bytes, so a wrapped 32-byte key takes 28 + 32 + 16 =
// 76 bytes.
constexpr std::size_t kHeaderSize = 4 + kNonceSize;
static_assert(kNonceSize == 24 && kTagSize == 16);

// The label follows the magic directly, with no separator.
std::vector<std::uint8_t> associated_data(const Magic& magic, std::string_view label) {
  std::vector<std::uint8_t> data(magic.begin(), magic.end());
  data.insert(data.end(), label.begin(), label.end());
  return data;
}

Result<std::vector<std::uint8_t>> seal(const Magic& magic, WrappingKeyBytes key,
                                       std::string_view label,
                                       std::span<const std::uint8_t> plaintext,
                                       platform::Random& random) {
  if (label.empty()) return cipher_error(OpenFailure::empty_context);
  std::vector<std::uint8_t> container(kHeaderSize + plaintext.size() + kTagSize);
  std::copy(magic.begin(), magic.end(), container.begin());
  std::span<std::uint8_t> nonce(container.data() + 4, kNonceSize);
  // The nonce is written straight into the container. A failing random source returns its error
  // and no container.
  if (Status filled = random.fill(nonce); !filled) return std::move(filled).take_error();

  std::vector<std::uint8_t> ad = associated_data(magic, label);
  crypto_aead_xchacha20poly1305_ietf_encrypt(container.data() + kHeaderSize, nullptr,
                                             plaintext.data(), plaintext.size(), ad.data(),
                                             ad.size(), nullptr, nonce.data(), key.data());
  return container;
}

Opened open(const Magic& magic, WrappingKeyBytes key, std::string_view label,
            std::span<const std::uint8_t> container) {
  if (label.empty()) return OpenFailure::empty_context;
  // A container shorter than 44 bytes, header plus tag, cannot hold even an empty plaintext. A
  // magic of the other kind also lands here, before any decryption.
  if (container.size() < kHeaderSize + kTagSize ||
      !std::equal(magic.begin(), magic.end(), container.begin())) {
    return OpenFailure::unknown_format;
  }
  std::span<const std::uint8_t> sealed = container.subspan(kHeaderSize);
  SecretBytes plaintext(sealed.size() - kTagSize);
  std::vector<std::uint8_t> ad = associated_data(magic, label);
  // A wrong key, a different label and any changed nonce, ciphertext or tag byte all fail this one
  // check, so they report the same failure.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plaintext.data(), nullptr, nullptr, sealed.data(),
                                                 sealed.size(), ad.data(), ad.size(),
                                                 container.data() + 4, key.data()) != 0) {
    return OpenFailure::wrong_key;
  }
  return plaintext;
}

}  // namespace

std::string_view describe(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::empty_context:
      return "The context must not be empty.";
    case OpenFailure::unknown_format:
      return "Unknown or corrupted format.";
    case OpenFailure::wrong_key:
      return "Wrong key or corrupted data.";
  }
  // Reached only by a value outside the enumerators.
  return "Unknown or corrupted format.";
}

Error cipher_error(OpenFailure failure) {
  return vault_error(VaultError::cipher_failure, describe(failure));
}

Result<std::vector<std::uint8_t>> wrap_key(WrappingKeyBytes wrapping_key, std::string_view label,
                                           std::span<const std::uint8_t, 32> key,
                                           platform::Random& random) {
  return seal(kWrappedKey, wrapping_key, label, key, random);
}

Result<std::vector<std::uint8_t>> seal_secret(WrappingKeyBytes wrapping_key, std::string_view label,
                                              std::span<const std::uint8_t> secret,
                                              platform::Random& random) {
  return seal(kSealedSecret, wrapping_key, label, secret, random);
}

Opened unwrap_key(WrappingKeyBytes wrapping_key, std::string_view label,
                  std::span<const std::uint8_t> container) {
  Opened opened = open(kWrappedKey, wrapping_key, label, container);
  // An authentic wrapped-key container whose plaintext is not 32 bytes still counts as unknown
  // format.
  if (auto* plaintext = std::get_if<SecretBytes>(&opened); plaintext && plaintext->size() != 32) {
    return OpenFailure::unknown_format;
  }
  return opened;
}

Opened open_sealed_secret(WrappingKeyBytes wrapping_key, std::string_view label,
                          std::span<const std::uint8_t> container) {
  return open(kSealedSecret, wrapping_key, label, container);
}

}  // namespace talvoris::crypto
