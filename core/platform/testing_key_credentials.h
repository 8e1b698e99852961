#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_credentials.h"

namespace talvoris::platform {

// Test double of the system's authenticator. Each name gets its own key when
// it is created; the signature is an HMAC-SHA512 of the data under that key,
// so the same data always signs the same and a new key signs differently.
// Tests script how the user answers the prompt, how long the prompt stays
// open and how long a signature is.
class ScriptedKeyCredentials final : public KeyCredentialProvider {
 public:
  enum class Answer { approve, cancel, prefers_password, locked, not_found };

  bool is_supported() override;
  KeyCredentialSignature create_and_sign(std::string_view name, std::string_view pin,
                                         std::span<const std::uint8_t> data) override;
  KeyCredentialSignature open_and_sign(std::string_view name, std::string_view pin,
                                       std::span<const std::uint8_t> data) override;
  Status remove(std::string_view name) override;

  void set_supported(bool supported);
  // How every following prompt is answered.
  void answer(Answer answer);
  void set_signature_length(std::size_t length);
  // While held, prompts stay open; `wait_for_open_prompt` returns once one is.
  void hold_prompts();
  void wait_for_open_prompt();
  void release_prompts();

  bool holds(std::string_view name) const;
  // What the credential `name` gives for `data` (empty without it).
  std::vector<std::uint8_t> signature_of(std::string_view name,
                                         std::span<const std::uint8_t> data) const;

 private:
  struct Credential {
    std::vector<std::uint8_t> key;
    std::string pin;
  };

  // Waits while prompts are held; the user's scripted answer, or none for
  // an approval.
  std::optional<KeyCredentialStatus> prompt(std::unique_lock<std::mutex>& lock);
  std::vector<std::uint8_t> sign(const Credential& credential,
                                 std::span<const std::uint8_t> data) const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool supported_ = true;
  Answer answer_ = Answer::approve;
  std::size_t signature_length_ = 64;
  bool held_ = false;
  int open_prompts_ = 0;
  std::uint64_t created_ = 0;
  std::map<std::string, Credential, std::less<>> credentials_;
};

}  // namespace talvoris::platform
