#include <string>

#include "commands/error_codes.h"
#include "platform/key_credentials.h"

namespace talvoris::platform {

Status UnavailableKeyCredentials::remove(std::string_view) {
  return Error{code::unavailable, "Rýchle odomknutie nie je na tomto počítači dostupné."};
}

}  // namespace talvoris::platform
