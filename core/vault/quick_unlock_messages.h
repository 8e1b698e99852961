/*
 * Turns the authenticator's answers into text the user reads. authenticator_refused maps each
 * status to its own message, sending unknown_error and credential_already_exists to one generic
 * message. authenticator_failed prefixes the system's own text. The minimum PIN length and its
 * message are defined together.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/key_credentials.h"

namespace talvoris::vault::message {

// Why the authenticator gave no signature, as the user reads it.
inline std::string authenticator_refused(platform::KeyCredentialStatus status) {
  using enum platform::KeyCredentialStatus;
  switch (status) {
    case not_found:
      return "Kľúč Windows Hello sa nenašiel – zapnite rýchle odomknutie znova v Nastaveniach.";
    case user_canceled: return "Overenie Windows Hello ste zrušili.";
    case user_prefers_password: return "Windows Hello: zvolili ste heslo.";
    case security_device_locked:
      return "Windows Hello je dočasne zablokované (veľa pokusov). Zadajte heslo.";
    // Only where the program asks for the PIN itself.
    case wrong_pin: return "Nesprávny PIN – skúste znova alebo zadajte heslo.";
    // These statuses break out of the switch to the generic text below. Because the switch has no
    // default, compilers that check switches over enums can flag a newly added status.
    case unknown_error:
    case credential_already_exists: break;
  }
  return "Windows Hello teraz nefunguje. Zadajte heslo.";
}

inline std::string authenticator_failed(std::string_view system_text) {
  return "Windows Hello: " + std::string(system_text);
}

// The message repeats this value as literal text, so changing one requires changing the other.
inline constexpr std::size_t kMinPinLength = 4;
inline constexpr std::string_view kPinTooShort = "PIN musí mať aspoň 4 znaky.";

}  // namespace talvoris::vault::message
