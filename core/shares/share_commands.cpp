/*
 * Registers six commands that split a secret into printed shares, join shares back, or check one
 * share, for the recovery family and the centre-key family. Both split commands first verify the
 * current password and then need the key file and an unlocked vault; the recovery split takes its
 * secret from the key file using the master key, while the centre-key split takes it as a Base64
 * argument. Combine and check read only the family constants and their arguments, so they also
 * work on a locked vault. Results are a JSON array of share texts, a Base64 string, or an empty
 * Json for a passing check.
 */
#include "shares/share_commands.h"

#include "commands/error_codes.h"
#include "encoding/base64.h"
#include "keyfile/key_hierarchy.h"
#include "shares/secret_shares.h"
#include "vault/secret_argument.h"
#include "vault/vault_messages.h"
#include "vault/vault_operations.h"
#include "vault/vault_steps.h"

namespace talvoris::shares {
namespace {

Json texts_json(const std::vector<std::string>& texts) {
  Json array = Json::array();
  for (const auto& text : texts) array.push_back(text);
  return array;
}

// Needs a key file first, then the master key, which is present only while unlocked.
Result<crypto::SecretBytes> practice_recovery_secret(vault::VaultServices& vault) {
  auto key_file = vault::steps::required_key_file(vault);
  if (!key_file) return key_file.error();
  auto keys = vault.state.keys.lock();
  if (!keys) return keys.error();
  // The lock succeeded but the optional is empty, meaning no master key is held.
  if (!**keys) return Error{code::locked, std::string(vault::message::kLocked)};
  // Dereferences the lock result, then the guard, then the optional, reaching the master key.
  return keyfile::recovery_secret(*key_file, ***keys);
}

// The password is verified before the recovery secret is read, so a wrong password never gets as
// far as the secret.
Result<Json> trusted_split(vault::VaultServices& vault, std::string_view current) {
  if (auto verified = vault::verify_current_password(vault, current); !verified) {
    return verified.error();
  }
  auto secret = practice_recovery_secret(vault);
  if (!secret) return secret.error();
  auto texts = split_into_shares(kRecoveryShares, secret->span(), vault.random);
  if (!texts) return texts.error();
  return texts_json(*texts);
}

Result<Json> center_key_split(vault::VaultServices& vault, std::string_view current,
                              std::string_view secret_base64) {
  if (auto verified = vault::verify_current_password(vault, current); !verified) {
    return verified.error();
  }
  auto secret = vault::decode_secret(secret_base64);
  // Any argument that fails to decode gets this one generic invalid-recovery-key error.
  if (!secret) return Error{code::wrong_recovery, std::string(vault::message::kInvalidRecoveryKey)};
  // Checked after decoding, so a malformed secret is reported ahead of the vault's state.
  if (auto key_file = vault::steps::required_key_file(vault); !key_file) return key_file.error();
  if (auto unlocked = vault::steps::require_unlocked(vault); !unlocked) return unlocked.error();
  auto texts = split_into_shares(kCenterKeyShares, secret->span(), vault.random);
  if (!texts) return texts.error();
  return texts_json(*texts);
}

// The family decides which prefix and check label are accepted, so parts of the other family fail
// here.
Result<Json> combine(const ShareFamily& family, const std::vector<std::string>& parts) {
  auto secret = combine_shares(family, parts);
  if (!secret) return secret.error();
  return Json(base64_encode(secret->span()));
}

Result<Json> check(const ShareFamily& family, std::string_view part) {
  if (auto checked = check_share(family, part); !checked) return checked.error();
  return Json();
}

}  // namespace

void register_share_commands(CommandTable& table, vault::VaultServices& vault) {
  // Splitting checks the password first, which takes a noticeable moment.
  constexpr auto slow = Execution::worker;
  // Combining and checking touch no password and run directly.
  constexpr auto quick = Execution::direct;
  constexpr ArgSpec current{"current", ArgType::text};
  constexpr ArgSpec parts{"parts", ArgType::text_array};
  constexpr ArgSpec part{"part", ArgType::text};
  // Captured by the two splitting lambdas; the others use only the constant families and capture
  // nothing.
  vault::VaultServices* v = &vault;

  table.add({"trusted_split", slow, {current},
             [v](const Request& r) { return trusted_split(*v, r.args.text("current")); }});
  table.add({"trusted_combine", quick, {parts},
             [](const Request& r) { return combine(kRecoveryShares, r.args.texts("parts")); }});
  table.add({"trusted_check", quick, {part},
             [](const Request& r) { return check(kRecoveryShares, r.args.text("part")); }});
  // Only the centre-key split receives the secret to split as an argument.
  table.add({"center_key_split", slow, {current, {"secret", ArgType::bytes}},
             [v](const Request& r) {
               return center_key_split(*v, r.args.text("current"), r.args.text("secret"));
             }});
  table.add({"center_key_combine", quick, {parts},
             [](const Request& r) { return combine(kCenterKeyShares, r.args.texts("parts")); }});
  table.add({"center_key_check", quick, {part},
             [](const Request& r) { return check(kCenterKeyShares, r.args.text("part")); }});
}

}  // namespace talvoris::shares
