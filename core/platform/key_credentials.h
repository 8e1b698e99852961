#pragma once

#include <string_view>

#include "commands/error.h"

namespace talvoris::platform {

// Quick unlock's per-catalogue key credential, kept by the system's
// authenticator rather than in our files.
class KeyCredentialProvider {
 public:
  virtual ~KeyCredentialProvider() = default;
  // Removes the named credential; a missing one is no error.
  virtual Status remove(std::string_view name) = 0;
};

// This build has no platform authenticator wired up: every request reports
// "unavailable".
class UnavailableKeyCredentials final : public KeyCredentialProvider {
 public:
  Status remove(std::string_view name) override;
};

}  // namespace talvoris::platform
