#pragma once

#include <string_view>

#include "commands/error.h"

namespace talvoris {

// The vault's own failure kinds. Each becomes an envelope through one fixed
// table (vault_errors.cpp); the codes and texts are what the user interface
// and the user see.
enum class VaultError {
  wrong_password,
  recovery_of_other_practice,
  hello_did_not_unlock,
  quick_unlock_not_enabled,
  password_too_short,       // detail: the minimum length
  malformed_recovery_key,
  malformed_identifier,     // detail: the identifier
  record_unopenable,
  key_file_damaged,
  file_error,               // detail: the system's error text
  share_incomplete,
  shares_too_few,
  shares_of_different_keys,
  shares_of_different_printings,
  cipher_failure,           // detail: the cipher's error text
};

// The envelope for a kind. Kinds whose text names a variable part take it as
// `detail`; the others ignore it.
Error vault_error(VaultError kind, std::string_view detail = {});

}  // namespace talvoris
