#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "commands/error.h"

namespace talvoris::platform {

// Generic credentials outside our files: (service, user) → bytes. The
// database key lives here outside strict mode.
class CredentialStore {
 public:
  enum class Lookup { found, missing };
  // Receives the stored bytes; the store zeroes its own copy afterwards, so
  // a reader copies what it keeps into a buffer of its own.
  using Reader = std::function<void(std::span<const std::uint8_t>)>;

  virtual ~CredentialStore() = default;

  virtual Result<Lookup> read(std::string_view service, std::string_view user,
                              const Reader& reader) = 0;
  virtual Status write(std::string_view service, std::string_view user,
                       std::span<const std::uint8_t> secret) = 0;
  // Removing a credential that does not exist succeeds.
  virtual Status remove(std::string_view service, std::string_view user) = 0;
};

// Failures of the store itself carry this prefix and the code "key-store".
Error credential_store_error(std::string_view detail);

}  // namespace talvoris::platform
