#pragma once

#include "platform/key_credentials.h"
#include "platform/paths.h"
#include "vault/vault_services.h"

namespace talvoris::generations {

// What the key-generation commands work with, beyond the vault's services.
struct GenerationServices {
  vault::VaultServices& vault;
  const platform::Paths& paths;
  platform::KeyCredentialProvider& key_credentials;
};

}  // namespace talvoris::generations
