/*
 * Simulates an authenticator. Each named credential holds a key taken from a SHA-256 digest and
 * the PIN given at creation. Signatures are HMAC-SHA512 of the data under that key, cut to the
 * scripted length. One mutex guards all state. The condition variable connects waiting prompts
 * with hold_prompts, release_prompts and wait_for_open_prompt.
 */
#include "platform/testing_key_credentials.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>

namespace talvoris::platform {
namespace {

// The 32-byte digest of the seed text is used directly as the HMAC key.
std::vector<std::uint8_t> sha256_of(std::string_view text) {
  std::vector<std::uint8_t> digest(SHA256_DIGEST_LENGTH);
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
  return digest;
}

}  // namespace

bool ScriptedKeyCredentials::is_supported() {
  std::lock_guard lock(mutex_);
  return supported_;
}

// Called with the lock held. It first counts itself as open and wakes wait_for_open_prompt. The
// wait releases the mutex, so release_prompts and answer can run meanwhile. The answer applied is
// whatever is set at release, not when the prompt began.
std::optional<KeyCredentialStatus> ScriptedKeyCredentials::prompt(
    std::unique_lock<std::mutex>& lock) {
  ++open_prompts_;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !held_; });
  --open_prompts_;
  switch (answer_) {
    case Answer::approve: return std::nullopt;
    case Answer::cancel: return KeyCredentialStatus::user_canceled;
    case Answer::prefers_password: return KeyCredentialStatus::user_prefers_password;
    case Answer::locked: return KeyCredentialStatus::security_device_locked;
    case Answer::not_found: return KeyCredentialStatus::not_found;
  }
  // Reached only for a value outside the listed answers.
  return KeyCredentialStatus::unknown_error;
}

KeyCredentialSignature ScriptedKeyCredentials::create_and_sign(
    std::string_view name, std::string_view pin, std::span<const std::uint8_t> data) {
  std::unique_lock lock(mutex_);
  if (auto refused = prompt(lock)) return *refused;
  // The counter grows on every creation, so creating the same name again gives a new seed, a new
  // key and different signatures. The second "a", for example, seeds with "a 2".
  std::string seed = "talvoris test key credential " + std::string(name) + " " +
                     std::to_string(++created_);
  // Replaces any credential of that name. A refused prompt returns earlier and leaves the old one
  // in place.
  Credential& credential = credentials_[std::string(name)];
  credential = Credential{sha256_of(seed), std::string(pin)};
  return crypto::SecretBytes(sign(credential, data));
}

KeyCredentialSignature ScriptedKeyCredentials::open_and_sign(std::string_view name,
                                                             std::string_view pin,
                                                             std::span<const std::uint8_t> data) {
  std::unique_lock lock(mutex_);
  if (auto refused = prompt(lock)) return *refused;
  // The prompt comes before the lookup, so a missing name or a wrong PIN is reported only after
  // the user has approved. The PIN is compared exactly.
  auto found = credentials_.find(name);
  if (found == credentials_.end()) return KeyCredentialStatus::not_found;
  if (found->second.pin != pin) return KeyCredentialStatus::wrong_pin;
  return crypto::SecretBytes(sign(found->second, data));
}

Status ScriptedKeyCredentials::remove(std::string_view name) {
  std::lock_guard lock(mutex_);
  // Removing a name that is not held succeeds.
  if (auto found = credentials_.find(name); found != credentials_.end()) credentials_.erase(found);
  return success();
}

void ScriptedKeyCredentials::set_supported(bool supported) {
  std::lock_guard lock(mutex_);
  supported_ = supported;
}

void ScriptedKeyCredentials::answer(Answer answer) {
  std::lock_guard lock(mutex_);
  answer_ = answer;
}

void ScriptedKeyCredentials::set_signature_length(std::size_t length) {
  std::lock_guard lock(mutex_);
  signature_length_ = length;
}

void ScriptedKeyCredentials::hold_prompts() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

void ScriptedKeyCredentials::wait_for_open_prompt() {
  std::unique_lock lock(mutex_);
  // Returns once at least one prompt is waiting, so a test knows the caller is blocked before it
  // changes anything.
  changed_.wait(lock, [this] { return open_prompts_ > 0; });
}

void ScriptedKeyCredentials::release_prompts() {
  std::lock_guard lock(mutex_);
  held_ = false;
  // Wakes every held prompt at once.
  changed_.notify_all();
}

bool ScriptedKeyCredentials::holds(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return credentials_.contains(name);
}

std::vector<std::uint8_t> ScriptedKeyCredentials::signature_of(
    std::string_view name, std::span<const std::uint8_t> data) const {
  std::lock_guard lock(mutex_);
  auto found = credentials_.find(name);
  // An unknown name gives an empty signature instead of an error.
  if (found == credentials_.end()) return {};
  return sign(found->second, data);
}

std::vector<std::uint8_t> ScriptedKeyCredentials::sign(const Credential& credential,
                                                       std::span<const std::uint8_t> data) const {
  // The buffer has room for the largest digest, and HMAC-SHA512 writes 64 bytes. The result is cut
  // to the smaller of that and the scripted length: 20 gives 20 bytes, while 100 still gives 64.
  std::vector<std::uint8_t> mac(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  HMAC(EVP_sha512(), credential.key.data(), static_cast<int>(credential.key.size()), data.data(),
       data.size(), mac.data(), &length);
  mac.resize(std::min<std::size_t>(length, signature_length_));
  return mac;
}

}  // namespace talvoris::platform
