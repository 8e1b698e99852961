// Starting over: new password, new recovery secret and a new master key
// around the database key kept in the credential store.
#include <system_error>

#include "catalogs/catalog_folders.h"
#include "commands/error_codes.h"
#include "fileio/replace_file.h"
#include "generations/archived_keys.h"
#include "generations/generation_messages.h"
#include "generations/generation_operations.h"
#include "keyfile/key_file_folder.h"
#include "keyfile/key_hierarchy.h"
#include "state/state_access.h"
#include "store/catalog_database.h"
#include "vault/secret_argument.h"
#include "vault/vault_messages.h"
#include "vault/vault_steps.h"

namespace talvoris::generations {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSafetyCopyPrefix = "pred-novym-heslom-";
constexpr std::size_t kMaxStampLength = 20;

bool is_valid_stamp(std::string_view stamp) {
  if (stamp.empty() || stamp.size() > kMaxStampLength) return false;
  for (char c : stamp) {
    if (!((c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

Error backup_error(std::string_view system_text) {
  return Error{code::backup, message::safety_copy_failed(system_text)};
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
  auto probe = store::Database::open(catalog.folder / store::kDatabaseFileName, *stored->key);
  if (!probe) {
    if (probe.error().code == code::db_key) return mismatch;
    return probe.error();
  }
  return std::move(*stored->key);
}

// A folder for the safety copies under a name not yet taken.
Result<fs::path> new_copy_folder(const fs::path& backups, std::string_view stamp, std::int64_t gen) {
  std::error_code error;
  fs::create_directories(backups, error);
  if (error) return backup_error(error.message());
  std::string base = std::string(kSafetyCopyPrefix) + std::string(stamp) + "-" + std::to_string(gen);
  for (int n = 1;; ++n) {
    fs::path candidate = backups / (n == 1 ? base : base + "-" + std::to_string(n));
    if (fs::create_directory(candidate, error)) return candidate;
    if (error) return backup_error(error.message());
  }
}

// The database as it is on disk, its log and the archive, each forced to
// disk. The caller holds the connection slot, so no write slips in between
// the checkpoint and the copy.
Status make_safety_copies(GenerationServices& g, const fs::path& catalog_folder,
                          const fs::path& backups, std::string_view stamp, std::int64_t gen,
                          const std::string& archive_text) {
  auto folder = new_copy_folder(backups, stamp, gen);
  if (!folder) return folder.error();
  const std::string database = std::string(store::kDatabaseFileName);
  for (const std::string& name : {database, database + "-wal"}) {
    std::error_code error;
    if (name != database && !fs::exists(catalog_folder / name, error)) continue;
    auto copied = g.vault.files.copy_synced(catalog_folder / name, *folder / name);
    if (!copied) return backup_error(platform::system_text_of(copied.error()));
  }
  auto written = g.vault.files.write_synced(*folder / archive_file_name(gen), archive_text);
  if (!written) return backup_error(platform::system_text_of(written.error()));
  auto synced = g.vault.files.sync_folder(*folder);
  if (!synced) return backup_error(platform::system_text_of(synced.error()));
  return success();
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
  return fileio::replace_file(g.vault.files, file, archive_text,
                              catalog_folder / (archive_file_name(gen) + ".tmp"));
}

}  // namespace

Result<Json> start_over(GenerationServices& g, std::int64_t gen, std::string_view stamp,
                        std::string_view password, std::string_view secret) {
  auto current = vault::steps::required_key_file(g.vault);
  if (!current) return current.error();
  if (gen < 1 || !is_valid_stamp(stamp)) {
    return Error{code::other, std::string(message::kBadGenerationOrStamp)};
  }
  if (current->strict) return Error{code::strict, std::string(message::kStrict)};
  if (!state::database_open(g.vault.state)) {
    return Error{code::key_missing, std::string(message::kDatabaseNotOpen)};
  }
  auto recovery = vault::decode_secret(secret);
  if (!recovery) return Error{code::wrong_recovery, std::string(vault::message::kInvalidRecoveryKey)};
  auto catalog = state::active_catalog(g.vault.state);
  if (!catalog) return catalog.error();
  auto database_key = tested_stored_key(g, *catalog);
  if (!database_key) return database_key.error();
  auto backups = catalogs::backup_folder(g.paths, catalog->id);
  if (!backups) return backups.error();

  std::string archive_text;
  std::optional<crypto::MasterKey> new_master;
  {
    auto key_file = g.vault.state.key_file.lock();
    if (!key_file) return key_file.error();
    if (!**key_file) return Error{code::not_initialized, std::string(vault::message::kNotInitialized)};
    archive_text = archived_keys_text(ArchivedKeys::of(***key_file, static_cast<std::uint64_t>(gen)));
    {
      auto connection = g.vault.state.connection.lock();
      if (!connection) return connection.error();
      if (**connection) (void)(*connection)->value().checkpoint_full();
      if (auto copied = make_safety_copies(g, catalog->folder, *backups, stamp, gen, archive_text);
          !copied) {
        return copied.error();
      }
    }
    if (auto written = write_archive(g, catalog->folder, gen, archive_text); !written) {
      return written.error();
    }
    auto made = keyfile::create_key_file(password, recovery->span(), g.vault.new_password_kdf,
                                         *database_key, g.vault.random);
    if (!made) return made.error();
    if (auto saved = keyfile::save_key_file(g.vault.files, catalog->folder, made->key_file); !saved) {
      return saved.error();
    }
    **key_file = std::move(made->key_file);
    new_master = std::move(made->master_key);
  }
  if (auto put = vault::steps::put_master_key(g.vault, std::move(*new_master)); !put) {
    return put.error();
  }
  // Quick unlock wrapped the old master key; it has to be enabled anew.
  (void)g.key_credentials.remove("Talvoris-" + catalog->id);
  return Json(archive_text);
}

}  // namespace talvoris::generations
