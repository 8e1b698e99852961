// Starting over: new password, new recovery secret and a new master key
// around the database key kept in the credential store.
#include <system_error>

#include "catalogs/catalog_folders.h"
#include "commands/error_codes.h"
#include "fileio/replace_file.h"
#include "generations/archived_keys.h"
#include "generations/generation_messages.h"
#include "generations/generation_operations.h"
#include "generations/safety_copies.h"
#include "keyfile/key_file_folder.h"
#include "keyfile/key_hierarchy.h"
#include "state/state_access.h"
#include "store/catalog_database.h"
#include "vault/quick_unlock.h"
#include "vault/secret_argument.h"
#include "vault/vault_messages.h"
#include "vault/vault_steps.h"

namespace talvoris::generations {
namespace fs = std::filesystem;

namespace {

using state::VaultCommit;
constexpr std::size_t kMaxStampLength = 20;

bool is_valid_stamp(std::string_view stamp) {
  if (stamp.empty() || stamp.size() > kMaxStampLength) return false;
  for (char c : stamp) {
    if (!((c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// The stored database key, opened once on a second connection that is never
// installed: only a key that really opens the file may outlive the old
// master key.
Result<crypto::DatabaseKey> tested_stored_key(GenerationServices& g, const ActiveCatalog& catalog) {
  auto stored = state::read_stored_database_key(g.vault.credentials, catalog.id);
  if (!stored) return stored.error();
  if (stored->state == state::StoredDatabaseKey::State::missing) {
    return Error{code::key_missing, std::string(message::kStoredKeyMissing)};
  }
  auto mismatch = Error{code::key_missing, std::string(message::kStoredKeyMismatch)};
  if (stored->state == state::StoredDatabaseKey::State::wrong_length) return mismatch;
  auto probe =
      store::Database::open_existing(catalog.folder / store::kDatabaseFileName, *stored->key);
  if (!probe) {
    if (probe.error().code == code::db_key) return mismatch;
    return probe.error();
  }
  return std::move(*stored->key);
}

// Writes the archive beside the key file, or accepts the identical archive
// left by an earlier attempt that failed later on.
Status write_archive(GenerationServices& g, const fs::path& catalog_folder, std::int64_t gen,
                     const std::string& archive_text) {
  fs::path file = catalog_folder / archive_file_name(gen);
  auto existing = g.vault.files.read(file);
  if (!existing || *existing) {
    if (existing && **existing == archive_text) return success();
    return Error{code::exists, std::string(message::kArchiveExists)};
  }
  return fileio::replace_file(g.vault.files, file, archive_text);
}

}  // namespace

Result<Json> start_over(GenerationServices& g, Result<state::VaultBasis> noted, std::int64_t gen,
                        std::string_view stamp, std::string_view password,
                        std::string_view secret) {
  auto basis = vault::steps::initialized(std::move(noted));
  if (!basis) return basis.error();
  if (gen < 1 || !is_valid_stamp(stamp)) {
    return Error{code::other, std::string(message::kBadGenerationOrStamp)};
  }
  if (basis->key_file->strict) return Error{code::strict, std::string(message::kStrict)};
  if (!state::database_open(g.vault.state)) {
    return Error{code::key_missing, std::string(message::kDatabaseNotOpen)};
  }
  auto recovery = vault::decode_secret(secret);
  if (!recovery) return Error{code::wrong_recovery, std::string(vault::message::kInvalidRecoveryKey)};
  const ActiveCatalog& catalog = basis->catalog;
  auto database_key = tested_stored_key(g, catalog);
  if (!database_key) return database_key.error();
  auto backups = catalogs::backup_folder(g.paths, catalog.id);
  if (!backups) return backups.error();

  std::string archive_text =
      archived_keys_text(ArchivedKeys::of(*basis->key_file, static_cast<std::uint64_t>(gen)));
  {
    // Held so that no write slips in between the checkpoint and the copy.
    auto connection = g.vault.state.connection.lock();
    if (!connection) return connection.error();
    if (auto current = state::still_current(g.vault.state, *basis); !current) {
      return current.error();
    }
    if (**connection) (void)(*connection)->value().checkpoint_full();
    if (auto copied =
            make_safety_copies(g.vault.files, catalog.folder, *backups, stamp, gen, archive_text);
        !copied) {
      return copied.error();
    }
  }
  if (auto written = write_archive(g, catalog.folder, gen, archive_text); !written) {
    return written.error();
  }
  // The slow derivation, outside every slot.
  auto made = keyfile::create_key_file(password, recovery->span(), g.vault.new_password_kdf,
                                       *database_key, g.vault.random);
  if (!made) return made.error();

  {
    // A start over that loses here leaves its archive as one that failed
    // after writing it would; vault_old_archive tells the two cases apart.
    auto commit = VaultCommit::resume(g.vault.state, *basis);
    if (!commit) return commit.error();
    if (auto saved = commit->save_key_file(g.vault.files, std::move(made->key_file)); !saved) {
      return saved.error();
    }
    commit->put_master_key(std::move(made->master_key));
  }
  // Quick unlock wrapped the old master key; it has to be enabled anew.
  (void)g.key_credentials.remove(vault::key_credential_name(catalog.id));
  return Json(archive_text);
}

}  // namespace talvoris::generations
