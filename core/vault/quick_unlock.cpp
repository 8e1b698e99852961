// Quick unlock's four commands. The authenticator's prompt can stay open for
// long, so the commands hold no slot while it is; what they change afterwards
// goes through a commit on the basis noted before the prompt.
#include "vault/quick_unlock.h"

#include "commands/error_codes.h"
#include "commands/vault_errors.h"
#include "encoding/base64.h"
#include "keyfile/key_hierarchy.h"
#include "state/state_access.h"
#include "vault/quick_unlock_messages.h"
#include "vault/vault_messages.h"
#include "vault/vault_steps.h"

namespace talvoris::vault {
using state::VaultCommit;

namespace {

constexpr std::size_t kChallengeSize = 32;

// The signature, or the "hello" envelope for why there is none.
Result<crypto::SecretBytes> signature_of(platform::KeyCredentialSignature answer) {
  if (auto* status = std::get_if<platform::KeyCredentialStatus>(&answer)) {
    return Error{code::hello, message::authenticator_refused(*status)};
  }
  if (auto* failed = std::get_if<platform::KeyCredentialCallFailed>(&answer)) {
    return Error{code::hello, message::authenticator_failed(failed->system_text)};
  }
  return std::get<crypto::SecretBytes>(std::move(answer));
}

// A wrong PIN and a signature that opens nothing are guesses; a cancelled
// prompt or a missing credential are not.
AttemptLimiter::Attempt attempt_of(const Status& outcome,
                                          const platform::KeyCredentialSignature& answer) {
  using Attempt = AttemptLimiter::Attempt;
  if (outcome) return Attempt::succeeded;
  auto* status = std::get_if<platform::KeyCredentialStatus>(&answer);
  if (status != nullptr) {
    return *status == platform::KeyCredentialStatus::wrong_pin ? Attempt::wrong_guess
                                                               : Attempt::other_failure;
  }
  bool did_not_unlock = outcome.error() == vault_error(VaultError::hello_did_not_unlock);
  return did_not_unlock ? Attempt::wrong_guess : Attempt::other_failure;
}

// The challenge of an enabled quick unlock, or "no-hello".
Result<crypto::SecretBytes> recorded_challenge(const keyfile::KeyFile& key_file) {
  if (!key_file.hello) return vault_error(VaultError::quick_unlock_not_enabled);
  auto challenge = base64_decode(key_file.hello->challenge);
  if (!challenge) return vault_error(VaultError::quick_unlock_not_enabled);
  crypto::SecretBytes bytes(*challenge);
  std::fill(challenge->begin(), challenge->end(), std::uint8_t{0});
  return bytes;
}

}  // namespace

std::string key_credential_name(std::string_view catalog_id) {
  return "Talvoris-" + std::string(catalog_id);
}

Result<Json> hello_status(QuickUnlockServices& quick) {
  auto key_file = state::current_key_file(quick.vault.state, quick.vault.files);
  if (!key_file) return key_file.error();
  bool enabled = key_file->has_value() && (*key_file)->hello.has_value();
  bool available = quick.key_credentials.is_supported();
  Json result = Json::object();
  result["available"] = available;
  result["enabled"] = enabled;
  return result;
}

Result<Json> hello_enable(QuickUnlockServices& quick, Result<state::VaultBasis> basis,
                          std::string_view pin) {
  VaultServices& vault = quick.vault;
  if (auto unlocked = steps::require_unlocked(vault); !unlocked) return unlocked.error();
  if (!basis) return basis.error();
  if (pin.size() < message::kMinPinLength) {
    return Error{code::other, std::string(message::kPinTooShort)};
  }
  auto challenge = crypto::random_secret(vault.random, kChallengeSize);
  if (!challenge) return challenge.error();
  auto signature = signature_of(quick.key_credentials.create_and_sign(
      key_credential_name(basis->catalog.id), pin, challenge->span()));
  if (!signature) return signature.error();

  // The prompt may have stayed open through a lock or a catalogue switch;
  // the record is written only into the key file it was made for.
  auto commit = VaultCommit::resume_unlocked(vault.state, *basis);
  if (!commit) return commit.error();
  auto key_file = commit->required_key_file(vault.files);
  if (!key_file) return key_file.error();
  auto changed = keyfile::set_device_unlock(*key_file, *commit->master_key(),
                                            base64_encode(challenge->span()), signature->span(),
                                            vault.random);
  if (!changed) return changed.error();
  if (auto check = keyfile::open_by_device(*changed, signature->span()); !check) {
    return check.error();
  }
  if (auto saved = commit->save_key_file(vault.files, std::move(*changed)); !saved) {
    return saved.error();
  }
  return Json();
}

Result<Json> hello_disable(QuickUnlockServices& quick) {
  std::string catalog_id;
  {
    auto commit = VaultCommit::take(quick.vault.state);
    if (!commit) return commit.error();
    if (auto unlocked = commit->require_unlocked(); !unlocked) return unlocked.error();
    auto key_file = commit->required_key_file(quick.vault.files);
    if (!key_file) return key_file.error();
    key_file->hello.reset();
    if (auto saved = commit->save_key_file(quick.vault.files, std::move(*key_file)); !saved) {
      return saved.error();
    }
    catalog_id = commit->catalog().id;
  }
  // Whether the authenticator had it, or could remove it, changes nothing:
  // the key file no longer names it.
  (void)quick.key_credentials.remove(key_credential_name(catalog_id));
  return Json();
}

Result<Json> unlock_hello(QuickUnlockServices& quick, Result<state::VaultBasis> noted,
                          std::string_view pin) {
  VaultServices& vault = quick.vault;
  auto basis = steps::initialized(std::move(noted));
  if (!basis) return basis.error();
  auto challenge = recorded_challenge(*basis->key_file);
  if (!challenge) return challenge.error();
  if (auto allowed = state::check_attempts(vault.state, vault.clock); !allowed) {
    return allowed.error();
  }
  auto answer = quick.key_credentials.open_and_sign(key_credential_name(basis->catalog.id), pin,
                                                    challenge->span());
  auto signature = signature_of(std::move(answer));
  Result<crypto::MasterKey> master_key =
      signature ? keyfile::open_by_device(*basis->key_file, signature->span())
                : Result<crypto::MasterKey>(signature.error());
  state::record_attempt(vault.state, vault.clock,
                        attempt_of(master_key ? success() : Status(master_key.error()), answer));
  if (!master_key) return master_key.error();

  // Opened from the key file the basis holds: a switch or a new key file
  // during the prompt fails the unlock instead of unlocking another one.
  if (auto unlocked = steps::unlock_with(vault, *basis, std::move(*master_key)); !unlocked) {
    return unlocked.error();
  }
  return Json();
}

void register_quick_unlock_commands(CommandTable& table, QuickUnlockServices& quick) {
  // The authenticator's prompt waits for the user, so the commands that
  // show it run on the worker pool, on the state noted when they were sent.
  QuickUnlockServices* q = &quick;
  const Note basis = steps::basis_note(quick.vault);
  auto noted = [q](const Request& r) { return steps::noted_basis(q->vault, r); };
  const std::vector<ArgSpec> pin = {{"pin", ArgType::text}};

  table.add({"hello_status", Execution::worker, {}, [q](const Request&) { return hello_status(*q); }});
  table.add({"hello_enable", Execution::worker, pin,
             [q, noted](const Request& r) { return hello_enable(*q, noted(r), r.args.text("pin")); },
             basis});
  table.add({"hello_disable", Execution::direct, {},
             [q](const Request&) { return hello_disable(*q); }});
  table.add({"vault_unlock_hello", Execution::worker, pin,
             [q, noted](const Request& r) { return unlock_hello(*q, noted(r), r.args.text("pin")); },
             basis});
}

}  // namespace talvoris::vault
