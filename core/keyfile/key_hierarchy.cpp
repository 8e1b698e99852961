/*
 * Builds and opens key files in which one random master key is wrapped three ways: under an
 * Argon2id key from the password, under an HKDF key from the recovery secret, and optionally under
 * an HKDF key from the device authenticator's output. The master key in turn wraps the database
 * key and seals the recovery secret, so any one credential leads to both. Each container is bound
 * to its own label, and open_member maps a wrong-key failure to the caller's specific error and
 * every other failure to "key file damaged". Creation validates all inputs before drawing random
 * bytes. The set_* functions return modified copies that replace only the members tied to the
 * changed credential.
 */
#include "keyfile/key_hierarchy.h"

#include <array>
#include <string>
#include <utility>

#include "commands/vault_errors.h"
#include "crypto/argon2id.h"
#include "crypto/hkdf.h"
#include "crypto/key_container.h"
#include "encoding/base64.h"

namespace talvoris::keyfile {
namespace {

using crypto::MasterKey;
using crypto::SecretBytes;
using crypto::WrappingKey;

// The label used to wrap a container must be the one used to open it. A container moved to another
// member therefore fails authentication even under the right key.
constexpr std::string_view kPasswordLabel = "talvoris/master/password";
constexpr std::string_view kRecoveryLabel = "talvoris/master/recovery";
constexpr std::string_view kDeviceLabel = "talvoris/master/windows-hello";
constexpr std::string_view kDatabaseLabel = "talvoris/db";
constexpr std::string_view kRecoverySecretLabel = "talvoris/recovery-secret";
constexpr std::string_view kDeviceInfo = "talvoris device-key v1 windows-hello";

// Counted in Unicode scalar values by scalar_values, not in bytes.
constexpr std::size_t kMinPasswordLength = 10;
// open_by_password treats a salt that does not decode to exactly this many bytes as damage.
constexpr std::size_t kSaltSize = 16;
// Both open_by_device and set_device_unlock reject shorter output with hello_did_not_unlock, the
// same error a wrong output gives.
constexpr std::size_t kMinHelloOutput = 32;

Error damaged() { return vault_error(VaultError::key_file_damaged); }

// Counts Unicode scalar values: every byte of UTF-8 except continuation bytes
// starts one.
std::size_t scalar_values(std::string_view utf8) {
  std::size_t count = 0;
  // A byte of the form 10xxxxxx continues a sequence and is not counted. "á" is 0xC3 0xA1, so nine
  // of them are 18 bytes but count as 9. Invalid UTF-8 is not rejected; only its lead bytes are
  // counted.
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
  return count;
}

Status check_new_password(std::string_view password) {
  if (scalar_values(password) < kMinPasswordLength) {
    // The minimum length is passed as the message argument, so the error text can state the
    // required count.
    return vault_error(VaultError::password_too_short, std::to_string(kMinPasswordLength));
  }
  return success();
}

// Serves both as validation and as the word count: 16 bytes give 12 words, 32 bytes give 24, and
// any other length, including 0, is a malformed recovery key.
Result<int> recovery_words_for(std::span<const std::uint8_t> secret) {
  if (secret.size() == 16) return 12;
  if (secret.size() == 32) return 24;
  return vault_error(VaultError::malformed_recovery_key);
}

Status check_new_kdf(const crypto::Argon2idParams& params) {
  if (!kdf_params_usable(params)) {
    // Reported as a cipher failure carrying this text, which the error formatting prefixes.
    return vault_error(VaultError::cipher_failure, "Unusable key derivation parameters.");
  }
  return success();
}

template <typename Key>
Key adopt_key(SecretBytes bytes) {
  return *Key::adopt(std::move(bytes));  // the callers hand over exactly 32 bytes
}

// A derivation error is passed through unchanged. The open_* callers discard it and report damage,
// while creation and set_device_unlock propagate it.
Result<WrappingKey> as_wrapping_key(Result<SecretBytes> derived) {
  if (!derived) return std::move(derived).take_error();
  return adopt_key<WrappingKey>(std::move(derived).value());
}

Result<WrappingKey> password_key(std::string_view password, std::span<const std::uint8_t> salt,
                                 const crypto::Argon2idParams& params) {
  // The output size is WrappingKey::kSize, so the result always fits adopt_key.
  return as_wrapping_key(crypto::argon2id(password, salt, params, WrappingKey::kSize));
}

Result<WrappingKey> recovery_key(std::span<const std::uint8_t> secret) {
  // The info string carries the secret length in bits: 16 bytes give "…k128" and 32 give "…k256".
  // A 16-byte secret padded with zeros to 32 bytes therefore derives an unrelated key.
  std::string info = "talvoris recovery-key v1 k" + std::to_string(secret.size() * 8);
  return as_wrapping_key(crypto::hkdf_sha256(secret, info, WrappingKey::kSize));
}

Result<WrappingKey> device_key(std::span<const std::uint8_t> hello_output) {
  // Unlike the recovery key, the info string is fixed, whatever the output length.
  return as_wrapping_key(crypto::hkdf_sha256(hello_output, kDeviceInfo, WrappingKey::kSize));
}

Result<std::string> as_base64(Result<std::vector<std::uint8_t>> container) {
  if (!container) return std::move(container).take_error();
  return base64_encode(*container);
}

using OpenFunction = crypto::Opened (*)(crypto::WrappingKeyBytes, std::string_view,
                                        std::span<const std::uint8_t>);

// Opens a Base64 container of the key file. A wrong key is `on_wrong_key`;
// anything else means the file is damaged.
Result<SecretBytes> open_member(OpenFunction open, std::string_view base64,
                                crypto::WrappingKeyBytes key, std::string_view label,
                                VaultError on_wrong_key) {
  // Undecodable Base64 is damage, never a wrong key.
  std::optional<std::vector<std::uint8_t>> container = base64_decode(base64);
  if (!container) return damaged();
  crypto::Opened opened = open(key, label, *container);
  if (const auto* failure = std::get_if<crypto::OpenFailure>(&opened)) {
    // Only the wrong_key outcome maps to the caller's error; any other open failure is damage.
    // database_key and recovery_secret pass key_file_damaged here, so every one of their failures
    // reads as damage.
    return *failure == crypto::OpenFailure::wrong_key ? vault_error(on_wrong_key) : damaged();
  }
  return std::get<SecretBytes>(std::move(opened));
}

Result<MasterKey> open_master(std::string_view base64, const WrappingKey& key,
                              std::string_view label, VaultError on_wrong_key) {
  Result<SecretBytes> opened =
      open_member(crypto::unwrap_key, base64, key.bytes(), label, on_wrong_key);
  if (!opened) return std::move(opened).take_error();
  return adopt_key<MasterKey>(std::move(opened).value());
}

// The salt feeds the derivation that produced by_password, so these two members are only ever
// replaced together.
struct PasswordWrap {
  Kdf kdf;
  std::string by_password;
};

// A fresh salt, the password key derived with it, and the master key wrapped.
Result<PasswordWrap> wrap_under_password(const MasterKey& master_key, std::string_view password,
                                         const crypto::Argon2idParams& params,
                                         platform::Random& random) {
  // A new salt is drawn on every wrap, so set_password changes the salt even when the parameters
  // stay the same. A failing random source stops before the expensive Argon2id derivation.
  std::array<std::uint8_t, kSaltSize> salt{};
  if (Status filled = random.fill(salt); !filled) return std::move(filled).take_error();
  Result<WrappingKey> key = password_key(password, salt, params);
  if (!key) return std::move(key).take_error();
  Result<std::string> by_password =
      as_base64(crypto::wrap_key(key->bytes(), kPasswordLabel, master_key.bytes(), random));
  if (!by_password) return std::move(by_password).take_error();
  // The salt is stored Base64-encoded next to the parameters that were used.
  return PasswordWrap{{params, base64_encode(salt)}, std::move(by_password).value()};
}

// The three members that change together when the recovery secret changes.
struct RecoveryWrap {
  int words;
  std::string by_recovery;
  std::string recovery_secret;
};

Result<RecoveryWrap> wrap_under_recovery(const MasterKey& master_key, int words,
                                         std::span<const std::uint8_t> secret,
                                         platform::Random& random) {
  Result<WrappingKey> key = recovery_key(secret);
  if (!key) return std::move(key).take_error();
  Result<std::string> by_recovery =
      as_base64(crypto::wrap_key(key->bytes(), kRecoveryLabel, master_key.bytes(), random));
  if (!by_recovery) return std::move(by_recovery).take_error();
  // The secret is sealed under the master key, so recovery_secret() can later return it to anyone
  // who opened the file by any route.
  Result<std::string> sealed =
      as_base64(crypto::seal_secret(master_key.bytes(), kRecoverySecretLabel, secret, random));
  if (!sealed) return std::move(sealed).take_error();
  return RecoveryWrap{words, std::move(by_recovery).value(), std::move(sealed).value()};
}

// The checks of a new key file's inputs, in their defined order. Gives the
// number of recovery words.
Result<int> check_new_key_file(std::string_view password, std::span<const std::uint8_t> secret,
                               const crypto::Argon2idParams& params) {
  // The order decides which error wins when several inputs are bad: password first, then the
  // recovery secret length, then the KDF parameters. No random bytes are used here.
  if (Status checked = check_new_password(password); !checked) {
    return std::move(checked).take_error();
  }
  Result<int> words = recovery_words_for(secret);
  if (!words) return words;
  if (Status checked = check_new_kdf(params); !checked) return std::move(checked).take_error();
  return words;
}

// Random bytes are drawn in this order: master key, salt and password wrap, recovery wrap and
// sealed secret, then the database key wrap. A fresh file has no device unlock and strict is
// false.
Result<CreatedKeyFile> assemble(int words, std::string_view password,
                                std::span<const std::uint8_t> secret,
                                const crypto::Argon2idParams& params,
                                const crypto::DatabaseKey& database_key, platform::Random& random) {
  Result<MasterKey> master_key = MasterKey::random(random);
  if (!master_key) return std::move(master_key).take_error();
  Result<PasswordWrap> by_password = wrap_under_password(*master_key, password, params, random);
  if (!by_password) return std::move(by_password).take_error();
  Result<RecoveryWrap> by_recovery = wrap_under_recovery(*master_key, words, secret, random);
  if (!by_recovery) return std::move(by_recovery).take_error();
  Result<std::string> db_key = as_base64(
      crypto::wrap_key(master_key->bytes(), kDatabaseLabel, database_key.bytes(), random));
  if (!db_key) return std::move(db_key).take_error();

  // Positional aggregate initialization; the member order must match KeyFile's declaration.
  KeyFile key_file{std::move(by_password->kdf),
                   std::move(by_password->by_password),
                   std::move(by_recovery->by_recovery),
                   by_recovery->words,
                   std::move(db_key).value(),
                   std::move(by_recovery->recovery_secret),
                   std::nullopt,
                   false};
  return CreatedKeyFile{std::move(key_file), std::move(master_key).value()};
}

}  // namespace

Result<CreatedKeyFile> create_key_file(std::string_view password,
                                       std::span<const std::uint8_t> recovery_secret,
                                       const crypto::Argon2idParams& kdf,
                                       platform::Random& random) {
  // Validation runs before DatabaseKey::random, so invalid inputs never consume randomness. With
  // valid inputs, the first draw is the database key.
  Result<int> words = check_new_key_file(password, recovery_secret, kdf);
  if (!words) return std::move(words).take_error();
  Result<crypto::DatabaseKey> database_key = crypto::DatabaseKey::random(random);
  if (!database_key) return std::move(database_key).take_error();
  return assemble(*words, password, recovery_secret, kdf, *database_key, random);
}

Result<CreatedKeyFile> create_key_file(std::string_view password,
                                       std::span<const std::uint8_t> recovery_secret,
                                       const crypto::Argon2idParams& kdf,
                                       const crypto::DatabaseKey& database_key,
                                       platform::Random& random) {
  Result<int> words = check_new_key_file(password, recovery_secret, kdf);
  if (!words) return std::move(words).take_error();
  // Identical checks; the caller's database key is wrapped instead of a fresh one.
  return assemble(*words, password, recovery_secret, kdf, database_key, random);
}

Result<MasterKey> open_by_password(const KeyFile& key_file, std::string_view password) {
  const crypto::Argon2idParams& params = key_file.kdf.params;
  std::optional<std::vector<std::uint8_t>> salt = base64_decode(key_file.kdf.salt);
  // Parameters and salt are checked before deriving, so unusable values in the file never reach
  // Argon2id and are reported as damage.
  if (!kdf_params_usable(params) || !salt || salt->size() != kSaltSize) return damaged();
  // A derivation the library refuses, memory that cannot be had included,
  // is a property of the file.
  Result<WrappingKey> key = password_key(password, *salt, params);
  if (!key) return damaged();
  // Only a failed authentication under the derived key counts as a wrong password.
  return open_master(key_file.by_password, *key, kPasswordLabel, VaultError::wrong_password);
}

Result<MasterKey> open_by_recovery_secret(const KeyFile& key_file,
                                          std::span<const std::uint8_t> recovery_secret) {
  // A length other than 16 or 32 bytes is reported as malformed before any derivation happens.
  if (Result<int> words = recovery_words_for(recovery_secret); !words) {
    return std::move(words).take_error();
  }
  Result<WrappingKey> key = recovery_key(recovery_secret);
  if (!key) return damaged();
  // A well-formed secret that fails authentication belongs to another file, hence this error
  // rather than a wrong password.
  return open_master(key_file.by_recovery, *key, kRecoveryLabel,
                     VaultError::recovery_of_other_practice);
}

Result<MasterKey> open_by_device(const KeyFile& key_file,
                                 std::span<const std::uint8_t> hello_output) {
  // A file without a hello record has nothing to open, which is a separate error from a failed
  // unlock.
  if (!key_file.hello) return vault_error(VaultError::quick_unlock_not_enabled);
  if (hello_output.size() < kMinHelloOutput) return vault_error(VaultError::hello_did_not_unlock);
  Result<WrappingKey> key = device_key(hello_output);
  if (!key) return damaged();
  return open_master(key_file.hello->by_device, *key, kDeviceLabel,
                     VaultError::hello_did_not_unlock);
}

Result<crypto::DatabaseKey> database_key(const KeyFile& key_file, const MasterKey& master_key) {
  // The master key's bytes serve directly as the wrapping key. Since the master key is already
  // authenticated, a wrong-key failure here also means damage.
  Result<SecretBytes> opened = open_member(crypto::unwrap_key, key_file.db_key, master_key.bytes(),
                                           kDatabaseLabel, VaultError::key_file_damaged);
  if (!opened) return std::move(opened).take_error();
  return adopt_key<crypto::DatabaseKey>(std::move(opened).value());
}

Result<SecretBytes> recovery_secret(const KeyFile& key_file, const MasterKey& master_key) {
  // Uses the sealed-secret opener matching seal_secret in wrap_under_recovery, not unwrap_key.
  return open_member(crypto::open_sealed_secret, key_file.recovery_secret, master_key.bytes(),
                     kRecoverySecretLabel, VaultError::key_file_damaged);
}

Result<KeyFile> set_password(const KeyFile& key_file, const MasterKey& master_key,
                             std::string_view new_password, const crypto::Argon2idParams& kdf,
                             platform::Random& random) {
  // Same rules and order as creation, minus the recovery secret; both run before
  // wrap_under_password draws random bytes.
  if (Status checked = check_new_password(new_password); !checked) {
    return std::move(checked).take_error();
  }
  if (Status checked = check_new_kdf(kdf); !checked) return std::move(checked).take_error();
  Result<PasswordWrap> wrap = wrap_under_password(master_key, new_password, kdf, random);
  if (!wrap) return std::move(wrap).take_error();
  // All other members are kept, including db_key and the device record, since they stay wrapped
  // under the unchanged master key.
  KeyFile changed = key_file;
  changed.kdf = std::move(wrap->kdf);
  changed.by_password = std::move(wrap->by_password);
  return changed;
}

Result<KeyFile> set_recovery_secret(const KeyFile& key_file, const MasterKey& master_key,
                                    std::span<const std::uint8_t> new_recovery_secret,
                                    platform::Random& random) {
  // The word count follows the new secret's length, so a file can switch between 12 and 24 words.
  Result<int> words = recovery_words_for(new_recovery_secret);
  if (!words) return std::move(words).take_error();
  Result<RecoveryWrap> wrap = wrap_under_recovery(master_key, *words, new_recovery_secret, random);
  if (!wrap) return std::move(wrap).take_error();
  KeyFile changed = key_file;
  changed.by_recovery = std::move(wrap->by_recovery);
  changed.recovery_secret = std::move(wrap->recovery_secret);
  changed.recovery_words = wrap->words;
  return changed;
}

Result<KeyFile> set_device_unlock(const KeyFile& key_file, const MasterKey& master_key,
                                  std::string challenge, std::span<const std::uint8_t> hello_output,
                                  platform::Random& random) {
  // No KDF or password checks apply. The challenge is stored as given, and any earlier hello
  // record is overwritten whole.
  if (hello_output.size() < kMinHelloOutput) return vault_error(VaultError::hello_did_not_unlock);
  Result<WrappingKey> key = device_key(hello_output);
  if (!key) return std::move(key).take_error();
  Result<std::string> by_device =
      as_base64(crypto::wrap_key(key->bytes(), kDeviceLabel, master_key.bytes(), random));
  if (!by_device) return std::move(by_device).take_error();
  KeyFile changed = key_file;
  changed.hello = Hello{std::move(challenge), std::move(by_device).value()};
  return changed;
}

}  // namespace talvoris::keyfile
