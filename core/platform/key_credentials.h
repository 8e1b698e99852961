#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "commands/error.h"
#include "crypto/secret_bytes.h"

namespace talvoris::platform {

// How a request to the system's authenticator ended. The numbers are those
// the authenticator's status carries; wrong_pin is our own, for a PIN the
// program asked for itself and the authenticator refused.
enum class KeyCredentialStatus {
  unknown_error = 1,
  not_found = 2,
  user_canceled = 3,
  user_prefers_password = 4,
  credential_already_exists = 5,
  security_device_locked = 6,
  wrong_pin = 100,
};

// The authenticator could not be asked at all; `system_text` says why.
struct KeyCredentialCallFailed {
  std::string system_text;
};

// The signature over the data, or why there is none.
using KeyCredentialSignature =
    std::variant<crypto::SecretBytes, KeyCredentialStatus, KeyCredentialCallFailed>;

// Quick unlock's per-catalogue key credential, kept by the system's
// authenticator rather than in our files. Its private key never leaves the
// authenticator; it signs only after the user is verified, and signing the
// same data again gives the same signature. The PIN, where the authenticator
// takes one from us, is used for the one request and never kept.
class KeyCredentialProvider {
 public:
  virtual ~KeyCredentialProvider() = default;

  virtual bool is_supported() = 0;
  // Makes a new credential under `name`, replacing any earlier one, and signs.
  virtual KeyCredentialSignature create_and_sign(std::string_view name, std::string_view pin,
                                                 std::span<const std::uint8_t> data) = 0;
  virtual KeyCredentialSignature open_and_sign(std::string_view name, std::string_view pin,
                                               std::span<const std::uint8_t> data) = 0;
  // Removes the named credential; a missing one is no error.
  virtual Status remove(std::string_view name) = 0;
};

// Used where the system has no authenticator to offer: never supported, and
// every request ends as an unknown error.
class UnavailableKeyCredentials final : public KeyCredentialProvider {
 public:
  bool is_supported() override { return false; }
  KeyCredentialSignature create_and_sign(std::string_view, std::string_view,
                                         std::span<const std::uint8_t>) override;
  KeyCredentialSignature open_and_sign(std::string_view, std::string_view,
                                       std::span<const std::uint8_t>) override;
  Status remove(std::string_view name) override;
};

}  // namespace talvoris::platform
