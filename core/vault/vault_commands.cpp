/*
 * Fills a CommandTable with the vault commands: each entry names its command, says whether it runs
 * directly or on the worker pool, lists its typed arguments and holds a handler that forwards to a
 * vault operation. Entries that change the vault also carry a basis note, and their handlers read
 * it back through noted before calling the operation, which then works on the state seen when the
 * command was sent. Status, lock, recovery_secret and set_strict run directly with no note.
 */
#include "vault/vault_commands.h"

#include "vault/vault_operations.h"
#include "vault/vault_steps.h"

namespace talvoris::vault {

void register_vault_commands(CommandTable& table, VaultServices& vault) {
  // Commands that derive a key from a password take a noticeable moment, so
  // they run on the worker pool rather than in the window's thread.
  constexpr auto slow = Execution::worker;
  constexpr auto quick = Execution::direct;
  // Every lambda copies this pointer, so each handler reaches the caller's VaultServices for as
  // long as the table is used.
  VaultServices* v = &vault;
  // The slow commands that change the vault work on the state they were
  // sent for, noted before they wait for the pool.
  const Note basis = steps::basis_note(vault);
  // Turns a request back into the basis noted for it; each handler of a vault-changing command
  // calls it before the operation.
  auto noted = [v](const Request& r) { return steps::noted_basis(*v, r); };

  table.add({"vault_status", quick, {}, [v](const Request&) { return status(*v); }});
  table.add({"vault_create",
             slow,
             {{"password", ArgType::text}, {"secret", ArgType::bytes}},
             [v, noted](const Request& r) {
               return create(*v, noted(r), r.args.text("password"), r.args.text("secret"));
             },
             basis});
  table.add({"vault_unlock",
             slow,
             {{"password", ArgType::text}},
             [v, noted](const Request& r) { return unlock(*v, noted(r), r.args.text("password")); },
             basis});
  table.add({"vault_unlock_recovery",
             slow,
             {{"secret", ArgType::bytes}, {"password", ArgType::text}},
             [v, noted](const Request& r) {
               return unlock_with_recovery(*v, noted(r), r.args.text("secret"),
                                           r.args.text("password"));
             },
             basis});
  // Locking takes no basis: lock claims the commit outright.
  table.add({"vault_lock", quick, {}, [v](const Request&) { return lock(*v); }});
  // Slow because it checks a password, but it changes nothing, so it carries no basis note.
  table.add({"vault_verify_current", slow, {{"current", ArgType::text}},
             [v](const Request& r) { return verify_current(*v, r.args.text("current")); }});
  table.add({"vault_change_password",
             slow,
             {{"current", ArgType::text}, {"password", ArgType::text}},
             [v, noted](const Request& r) {
               return change_password(*v, noted(r), r.args.text("current"),
                                      r.args.text("password"));
             },
             basis});
  table.add({"vault_set_recovery",
             slow,
             {{"current", ArgType::text}, {"secret", ArgType::bytes}},
             [v, noted](const Request& r) {
               return set_recovery(*v, noted(r), r.args.text("current"), r.args.text("secret"));
             },
             basis});
  table.add({"vault_recovery_secret", quick, {},
             [v](const Request&) { return recovery_secret(*v); }});
  table.add({"vault_set_strict", quick, {{"on", ArgType::boolean}},
             [v](const Request& r) { return set_strict(*v, r.args.boolean("on")); }});
}

}  // namespace talvoris::vault
