/*
 * Registers the sealing and signing commands and implements their handlers. Each handler first
 * asks unlocked_master_key for the master key and returns its error unchanged when the vault is
 * not ready. It then reads its text arguments and hands off to the client-key, record or
 * signing-key functions, returning the result as a JSON string. The registered lambdas hold a
 * pointer to the vault services, so those services must outlive the table.
 */
#include "sealing/sealing_commands.h"

#include "commands/error_codes.h"
#include "encoding/base64.h"
#include "sealing/client_key.h"
#include "sealing/prepared_message.h"
#include "sealing/record_seal.h"
#include "sealing/sealing_messages.h"
#include "sealing/signing_key.h"
#include "vault/vault_steps.h"

namespace talvoris::sealing {
namespace {

// The guards every command here opens with, in the system's order: the key
// file, then the unlocked vault.
using vault::steps::unlocked_master_key;

// Fields follow RecordAddress order: kind, then client, then record. The identifiers are validated
// later by record_label, not here.
RecordAddress address_of(const Request& r) {
  return {r.args.text("kind"), r.args.text("clientId"), r.args.text("recordId")};
}

Result<Json> client_key_new(vault::VaultServices& vault, const Request& r) {
  auto master_key = unlocked_master_key(vault);
  if (!master_key) return master_key.error();
  // The client id is checked inside new_wrapped_client_key; a malformed id comes back as the same
  // identifier refusal that sealing gives.
  auto wrapped = new_wrapped_client_key(*master_key, r.args.text("clientId"), vault.random);
  if (!wrapped) return wrapped.error();
  return Json(std::move(*wrapped));
}

Result<Json> record_seal(vault::VaultServices& vault, const Request& r) {
  auto master_key = unlocked_master_key(vault);
  if (!master_key) return master_key.error();
  auto sealed = seal_record(*master_key, address_of(r), r.args.text("wrappedKey"),
                            r.args.text("text"), vault.random);
  if (!sealed) return sealed.error();
  return Json(std::move(*sealed));
}

Result<Json> record_open(vault::VaultServices& vault, const Request& r) {
  auto master_key = unlocked_master_key(vault);
  if (!master_key) return master_key.error();
  auto text = open_record(*master_key, address_of(r), r.args.text("wrappedKey"),
                          r.args.text("sealed"));
  if (!text) return text.error();
  return Json(std::move(*text));
}

Result<Json> signing_public_key(vault::VaultServices& vault) {
  auto master_key = unlocked_master_key(vault);
  if (!master_key) return master_key.error();
  // The key pair is derived anew from the master key for this call and dropped when the call ends.
  // Only the public half leaves, Base64-encoded.
  auto signing_key = SigningKey::derive(*master_key);
  if (!signing_key) return signing_key.error();
  return Json(base64_encode(signing_key->public_key()));
}

Result<Json> sign_prepared(vault::VaultServices& vault, const Request& r) {
  auto master_key = unlocked_master_key(vault);
  if (!master_key) return master_key.error();
  // A msg that is not Base64 is refused with a format error before any key is derived.
  auto message = base64_decode(r.args.text("msg"));
  if (!message) return Error{code::format, std::string(message::kUnreadableSigningRequest)};
  auto signing_key = SigningKey::derive(*master_key);
  if (!signing_key) return signing_key.error();
  // The signing key's own public key is passed in, so acceptable_for_signing can refuse messages
  // that name a different key. Anything it rejects gets kRefusedToSign instead of a signature.
  if (!acceptable_for_signing(*message, signing_key->public_key())) {
    return Error{code::format, std::string(message::kRefusedToSign)};
  }
  return Json(base64_encode(signing_key->sign(*message)));
}

}  // namespace

void register_sealing_commands(CommandTable& table, vault::VaultServices& vault) {
  // Every sealing command is registered with the direct execution mode.
  constexpr auto quick = Execution::direct;
  constexpr ArgSpec kind{"kind", ArgType::text};
  constexpr ArgSpec client_id{"clientId", ArgType::text};
  constexpr ArgSpec record_id{"recordId", ArgType::text};
  constexpr ArgSpec wrapped_key{"wrappedKey", ArgType::text};
  // The lambdas capture this raw pointer rather than a copy of the services, which is why the
  // header requires vault to outlive the table.
  vault::VaultServices* v = &vault;

  table.add({"client_key_new", quick, {client_id},
             [v](const Request& r) { return client_key_new(*v, r); }});
  table.add({"record_seal", quick,
             {client_id, wrapped_key, kind, record_id, {"text", ArgType::text}},
             [v](const Request& r) { return record_seal(*v, r); }});
  table.add({"record_open", quick,
             {client_id, wrapped_key, kind, record_id, {"sealed", ArgType::text}},
             [v](const Request& r) { return record_open(*v, r); }});
  table.add({"signing_public_key", quick, {},
             [v](const Request&) { return signing_public_key(*v); }});
  table.add({"sign_prepared", quick, {{"msg", ArgType::bytes}},
             [v](const Request& r) { return sign_prepared(*v, r); }});
}

}  // namespace talvoris::sealing
