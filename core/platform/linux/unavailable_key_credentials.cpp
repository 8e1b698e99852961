/*
 * Key-credential provider for machines without quick unlock. Both signing calls answer
 * unknown_error with no signature, and remove fails with an unavailable error carrying a message
 * for the user.
 */
#include <string>

#include "commands/error_codes.h"
#include "platform/key_credentials.h"

namespace talvoris::platform {

KeyCredentialSignature UnavailableKeyCredentials::create_and_sign(std::string_view,
                                                                  std::string_view,
                                                                  std::span<const std::uint8_t>) {
  return KeyCredentialStatus::unknown_error;
}

KeyCredentialSignature UnavailableKeyCredentials::open_and_sign(std::string_view, std::string_view,
                                                                std::span<const std::uint8_t>) {
  return KeyCredentialStatus::unknown_error;
}

// Unlike TpmKeyCredentials, which treats an unknown name as success, every removal here fails.
Status UnavailableKeyCredentials::remove(std::string_view) {
  return Error{code::unavailable, "Rýchle odomknutie nie je na tomto počítači dostupné."};
}

}  // namespace talvoris::platform
