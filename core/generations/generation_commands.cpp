/*
 * Registers the five generation commands, each handler keeping a pointer to `services` and
 * forwarding its parsed arguments to the matching operation. Start over and old rewrap run on a
 * worker and carry the basis note, so they act on the state noted when they were sent. The other
 * three run directly on the current state.
 */
#include "generations/generation_commands.h"

#include "generations/generation_operations.h"
#include "vault/vault_steps.h"

namespace talvoris::generations {

void register_generation_commands(CommandTable& table, GenerationServices& services) {
  GenerationServices* g = &services;
  const std::vector<ArgSpec> by_gen = {{"gen", ArgType::integer}};
  // Both work on the state they were sent for, noted before they wait for
  // the pool.
  const Note basis = vault::steps::basis_note(services.vault);
  // Hands the operation a Result; old_rewrap returns an error held in it before doing anything
  // else.
  auto noted = [g](const Request& r) { return vault::steps::noted_basis(g->vault, r); };
  // Both derive keys from passwords, which takes a moment.
  table.add({"vault_start_over",
             Execution::worker,
             {{"gen", ArgType::integer},
              {"stamp", ArgType::text},
              {"password", ArgType::text},
              {"secret", ArgType::bytes}},
             [g, noted](const Request& r) {
               return start_over(*g, noted(r), r.args.integer("gen"), r.args.text("stamp"),
                                 r.args.text("password"), r.args.text("secret"));
             },
             basis});
  // Password and secret may each be null; old_rewrap refuses the call when both are.
  table.add({"vault_old_rewrap",
             Execution::worker,
             {{"archive", ArgType::text},
              {"password", ArgType::text, Presence::nullable},
              {"secret", ArgType::bytes, Presence::nullable},
              {"keys", ArgType::array}},
             [g, noted](const Request& r) {
               return old_rewrap(*g, noted(r), r.args.text("archive"),
                                 r.args.optional_text("password"), r.args.optional_text("secret"),
                                 r.args.array("keys"));
             },
             basis});
  // Any integer is accepted here; old_archive and old_forget refuse a gen below 1.
  table.add({"vault_old_archive", Execution::direct, by_gen,
             [g](const Request& r) { return old_archive(*g, r.args.integer("gen")); }});
  table.add({"vault_old_forget", Execution::direct, by_gen,
             [g](const Request& r) { return old_forget(*g, r.args.integer("gen")); }});
  table.add({"vault_raw_copies_clear", Execution::direct, {},
             [g](const Request&) { return raw_copies_clear(*g); }});
}

}  // namespace talvoris::generations
