/*
 * Registers each backup command in the table with its name, execution mode, argument specs,
 * handler and, for some, a note. Handlers capture a pointer to `services`, so the table must not
 * outlive it. Commands on the worker pool carry a note: a catalogue note for those that only need
 * the folder, or a vault basis note for those that delete or copy and need the unlocked vault.
 * Quick commands carry none and use whichever catalogue is active when they run.
 */
#include "backup/backup_commands.h"

#include "backup/backup_operations.h"
#include "backup/file_backup.h"
#include "state/state_access.h"
#include "vault/vault_steps.h"

namespace talvoris::backup {

void register_backup_commands(CommandTable& table, BackupServices& services) {
  // Writing, reading and copying whole archives and their chunks may take a
  // while on a slow disk, so those run on the worker pool and never hold up
  // the database commands behind them.
  constexpr auto slow = Execution::worker;
  constexpr auto quick = Execution::direct;
  constexpr ArgSpec name{"name", ArgType::text};
  constexpr ArgSpec contents{"contents", ArgType::text};
  constexpr ArgSpec dir{"dir", ArgType::text};
  constexpr ArgSpec names{"names", ArgType::text_array};
  BackupServices* b = &services;

  // Slow commands work on the catalogue they were sent for; those that need
  // the unlocked vault on the vault's state then.
  const Note catalog = [b] { return std::any(state::active_catalog(b->vault.state)); };
  // Falls back to the current active catalogue when the request carries no note or a note of
  // another type.
  auto noted_catalog = [b](const Request& r) -> Result<ActiveCatalog> {
    if (r.noted != nullptr) {
      if (const auto* noted = std::any_cast<Result<ActiveCatalog>>(r.noted)) return *noted;
    }
    return state::active_catalog(b->vault.state);
  };
  // The basis note and `noted_basis` serve the commands that delete, restore or copy, which the
  // operations then check against the unlocked vault.
  const Note basis = vault::steps::basis_note(services.vault);
  auto noted_basis = [b](const Request& r) { return vault::steps::noted_basis(b->vault, r); };

  // Writing uses the catalogue note, so it needs no unlocked vault.
  table.add({"backup_write", slow, {name, contents},
             [b, noted_catalog](const Request& r) {
               return write(*b, noted_catalog(r), r.args.text("name"), r.args.text("contents"));
             },
             catalog});
  // Listing and the folder query are quick and use the catalogue active at the time they run.
  table.add({"backup_list", quick, {}, [b](const Request&) { return list(*b); }});
  table.add({"backup_read", slow, {name},
             [b, noted_catalog](const Request& r) {
               return read(*b, noted_catalog(r), r.args.text("name"));
             },
             catalog});
  // Discarding deletes archives, so it carries the basis note and needs the unlocked vault.
  table.add({"backup_discard_before", slow, {name},
             [b, noted_basis](const Request& r) {
               return discard_before(*b, noted_basis(r), r.args.text("name"));
             },
             basis});
  table.add({"backup_folder", quick, {}, [b](const Request&) { return folder(*b); }});

  table.add({"files_backup_put", slow, {},
             [b, noted_basis](const Request& r) { return put_files(*b, noted_basis(r)); }, basis});
  // Restoring takes the owner, file and its chunk names; "dir" may be null.
  table.add({"files_backup_restore", slow,
             {{"ownerId", ArgType::text},
              {"fileId", ArgType::text},
              {"chunks", ArgType::text_array},
              {"dir", ArgType::text, Presence::nullable}},
             [b, noted_basis](const Request& r) {
               std::optional<std::string> dir;
               // A null "dir" leaves the optional empty.
               if (!r.args.is_null("dir")) dir = r.args.text("dir");
               return restore_file(*b, noted_basis(r), r.args.text("ownerId"),
                                   r.args.text("fileId"), r.args.texts("chunks"), dir);
             },
             basis});
  // Garbage collection needs only the catalogue; "immediate" drops the grace period.
  table.add({"files_backup_gc", slow, {{"immediate", ArgType::boolean}},
             [b, noted_catalog](const Request& r) {
               return collect_garbage(*b, noted_catalog(r), r.args.boolean("immediate"));
             },
             catalog});
  // The chunk queries are quick and use the active catalogue.
  table.add({"backup_chunks_missing", quick, {names},
             [b](const Request& r) { return chunks_missing(*b, r.args.texts("names")); }});
  table.add({"backup_chunk_read", quick, {name},
             [b](const Request& r) { return chunk_read(*b, r.args.text("name")); }});
  table.add({"backup_chunk_sizes", quick, {names},
             [b](const Request& r) { return chunk_sizes(*b, r.args.texts("names")); }});

  // The mirror and copy commands name a target folder in "dir"; all but listing need the unlocked
  // vault.
  table.add({"backup_mirror_write", slow, {dir, name, contents},
             [b, noted_basis](const Request& r) {
               return mirror_write(*b, noted_basis(r), r.args.text("dir"), r.args.text("name"),
                                   r.args.text("contents"));
             },
             basis});
  table.add({"backup_mirror_list", slow, {dir},
             [b, noted_catalog](const Request& r) {
               return mirror_list(*b, noted_catalog(r), r.args.text("dir"));
             },
             catalog});
  table.add({"backup_mirror_discard", slow, {dir, name},
             [b, noted_basis](const Request& r) {
               return mirror_discard(*b, noted_basis(r), r.args.text("dir"), r.args.text("name"));
             },
             basis});
  table.add({"backup_copy_to", slow, {dir, name, contents},
             [b, noted_basis](const Request& r) {
               return copy_to(*b, noted_basis(r), r.args.text("dir"), r.args.text("name"),
                              r.args.text("contents"));
             },
             basis});
}

}  // namespace talvoris::backup
