#pragma once

#include "crypto/argon2id.h"
#include "keyfile/key_file.h"
#include "platform/clock.h"
#include "platform/credential_store.h"
#include "platform/file_system.h"
#include "platform/random.h"
#include "state/app_state.h"

namespace talvoris::vault {

// What the vault's commands work with.
struct VaultServices {
  AppState& state;
  platform::FileSystem& files;
  platform::CredentialStore& credentials;
  platform::Random& random;
  const platform::Clock& clock;
  // Every new password gets these; tests choose cheaper ones.
  crypto::Argon2idParams new_password_kdf = keyfile::kNewPasswordKdf;
};

}  // namespace talvoris::vault
