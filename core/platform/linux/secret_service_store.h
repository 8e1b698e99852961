#pragma once

#include "platform/credential_store.h"

namespace talvoris::platform {

// The Secret Service (for example gnome-keyring) through libsecret. Each
// credential is an item with the attributes "service" and "user".
class SecretServiceStore final : public CredentialStore {
 public:
  Result<Lookup> read(std::string_view service, std::string_view user,
                      const Reader& reader) override;
  Status write(std::string_view service, std::string_view user,
               std::span<const std::uint8_t> secret) override;
  Status remove(std::string_view service, std::string_view user) override;
};

}  // namespace talvoris::platform
