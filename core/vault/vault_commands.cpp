#include "vault/vault_commands.h"

#include "vault/vault_operations.h"

namespace talvoris::vault {

void register_vault_commands(CommandTable& table, VaultServices& vault) {
  // Commands that derive a key from a password take a noticeable moment, so
  // they run on the worker pool rather than in the window's thread.
  constexpr auto slow = Execution::worker;
  constexpr auto quick = Execution::direct;
  VaultServices* v = &vault;

  table.add({"vault_status", quick, {}, [v](const Request&) { return status(*v); }});
  table.add({"vault_create", slow, {{"password", ArgType::text}, {"secret", ArgType::bytes}},
             [v](const Request& r) {
               return create(*v, r.args.text("password"), r.args.text("secret"));
             }});
  table.add({"vault_unlock", slow, {{"password", ArgType::text}},
             [v](const Request& r) { return unlock(*v, r.args.text("password")); }});
  table.add({"vault_unlock_recovery", slow,
             {{"secret", ArgType::bytes}, {"password", ArgType::text}},
             [v](const Request& r) {
               return unlock_with_recovery(*v, r.args.text("secret"), r.args.text("password"));
             }});
  table.add({"vault_lock", quick, {}, [v](const Request&) { return lock(*v); }});
  table.add({"vault_verify_current", slow, {{"current", ArgType::text}},
             [v](const Request& r) { return verify_current(*v, r.args.text("current")); }});
  table.add({"vault_change_password", slow,
             {{"current", ArgType::text}, {"password", ArgType::text}},
             [v](const Request& r) {
               return change_password(*v, r.args.text("current"), r.args.text("password"));
             }});
  table.add({"vault_set_recovery", slow, {{"current", ArgType::text}, {"secret", ArgType::bytes}},
             [v](const Request& r) {
               return set_recovery(*v, r.args.text("current"), r.args.text("secret"));
             }});
  table.add({"vault_recovery_secret", quick, {},
             [v](const Request&) { return recovery_secret(*v); }});
  table.add({"vault_set_strict", quick, {{"on", ArgType::boolean}},
             [v](const Request& r) { return set_strict(*v, r.args.boolean("on")); }});
}

}  // namespace talvoris::vault
