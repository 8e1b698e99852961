#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include "platform/key_credentials.h"

namespace talvoris::platform {

// Quick unlock's key credentials in the computer's TPM 2.0. Each name has
// its own RSA-2048 signing key, made by the TPM under its owner hierarchy
// with the user's PIN as the key's authorisation; the TPM counts wrong PINs
// against its dictionary-attack lock-out. The key leaves the TPM only
// encrypted under the TPM's own storage key, as a file in `key_folder`, and
// is useless on any other TPM. Signatures are RSASSA-PKCS1-v1_5 over SHA-256,
// which is deterministic: the same challenge always signs the same.
class TpmKeyCredentials final : public KeyCredentialProvider {
 public:
  // The kernel's resource manager, which lets several programs share the TPM.
  static constexpr std::string_view kSystemTcti = "device:/dev/tpmrm0";

  // `tcti` names how to reach the TPM, as the TSS's loader reads it
  // ("device:/dev/tpmrm0", "swtpm:path=/run/x/tpm").
  TpmKeyCredentials(std::string tcti, std::filesystem::path key_folder);

  bool is_supported() override;
  KeyCredentialSignature create_and_sign(std::string_view name, std::string_view pin,
                                         std::span<const std::uint8_t> data) override;
  KeyCredentialSignature open_and_sign(std::string_view name, std::string_view pin,
                                       std::span<const std::uint8_t> data) override;
  Status remove(std::string_view name) override;

 private:
  std::filesystem::path key_file(std::string_view name) const;

  std::string tcti_;
  std::filesystem::path key_folder_;
  // One conversation with the TPM at a time: a simulator serves a single
  // connection, and a key is made and used as one piece of work.
  std::mutex mutex_;
};

}  // namespace talvoris::platform
