/*
 * Builds the store's own failure: code key_store, with the system's detail after a fixed prefix.
 */
#include "platform/credential_store.h"

#include <string>

#include "commands/error_codes.h"

namespace talvoris::platform {

Error credential_store_error(std::string_view detail) {
  return Error{code::key_store, "OS keystore: " + std::string(detail)};
}

}  // namespace talvoris::platform
