#include "crypto/argon2id.h"

#include <argon2.h>

#include <algorithm>

#include "commands/vault_errors.h"

namespace talvoris::crypto {
namespace {

// libargon2's plain entry points start one thread per lane; a key file naming
// thousands of lanes must not become thousands of threads.
constexpr std::uint32_t kMaxThreads = 4;

}  // namespace

Result<SecretBytes> argon2id(std::string_view password, std::span<const std::uint8_t> salt,
                             const Argon2idParams& params, std::size_t output_size) {
  SecretBytes output(output_size);
  argon2_context context{};
  context.out = output.data();
  context.outlen = static_cast<std::uint32_t>(output.size());
  // Read only: the library writes to it only when asked to clear it.
  context.pwd = reinterpret_cast<std::uint8_t*>(const_cast<char*>(password.data()));
  context.pwdlen = static_cast<std::uint32_t>(password.size());
  context.salt = const_cast<std::uint8_t*>(salt.data());
  context.saltlen = static_cast<std::uint32_t>(salt.size());
  context.t_cost = params.iterations;
  context.m_cost = params.memory_kib;
  context.lanes = params.parallelism;
  context.threads = std::clamp(params.parallelism, std::uint32_t{1}, kMaxThreads);
  context.version = ARGON2_VERSION_13;
  context.flags = ARGON2_DEFAULT_FLAGS;

  if (int rc = argon2_ctx(&context, Argon2_id); rc != ARGON2_OK) {
    return vault_error(VaultError::cipher_failure, argon2_error_message(rc));
  }
  return output;
}

}  // namespace talvoris::crypto
