// The archives of older key generations: finding an interrupted start over,
// bringing old client keys back under the current master key, forgetting.
#include <system_error>

#include "catalogs/catalog_folders.h"
#include "commands/error_codes.h"
#include "crypto/key_container.h"
#include "encoding/base64.h"
#include "generations/archived_keys.h"
#include "generations/generation_messages.h"
#include "generations/generation_operations.h"
#include "keyfile/key_hierarchy.h"
#include "sealing/record_address.h"
#include "state/state_access.h"
#include "state/vault_commit.h"
#include "vault/secret_argument.h"
#include "vault/vault_messages.h"
#include "vault/vault_steps.h"

namespace talvoris::generations {
namespace fs = std::filesystem;

namespace {

using state::VaultCommit;

Error bad_generation() { return Error{code::other, std::string(message::kBadGenerationOrStamp)}; }

// The old master key from the archive: by the old password first, then, if
// that is missing or wrong, by the old recovery secret.
Result<crypto::MasterKey> open_archive(GenerationServices& g, const ArchivedKeys& archive,
                                       const std::optional<std::string>& password,
                                       const std::optional<std::string>& secret) {
  keyfile::KeyFile old_keys = archive.as_key_file();
  if (password) {
    auto master = vault::steps::guarded_open(
        g.vault, [&] { return keyfile::open_by_password(old_keys, *password); });
    if (master || !secret || master.error().code != code::wrong_password) return master;
  }
  auto recovery = vault::decode_secret(*secret);
  if (!recovery) return Error{code::wrong_recovery, std::string(vault::message::kInvalidRecoveryKey)};
  return vault::steps::guarded_open(
      g.vault, [&] { return keyfile::open_by_recovery_secret(old_keys, recovery->span()); });
}

// One old wrapped client key under the current master key, or "" when it
// does not open with the old one.
std::string rewrapped(GenerationServices& g, const crypto::MasterKey& old_master,
                      const crypto::MasterKey& current_master, const Json& element) {
  if (!element.is_object()) return "";
  auto id = element.find("id");
  auto wrapped = element.find("wrapped");
  if (id == element.end() || !id->is_string() || wrapped == element.end() || !wrapped->is_string()) {
    return "";
  }
  auto label = sealing::client_key_label(id->get_ref<const std::string&>());
  if (!label) return "";
  auto container = base64_decode(wrapped->get_ref<const std::string&>());
  if (!container) return "";
  crypto::Opened opened = crypto::unwrap_key(old_master.bytes(), *label, *container);
  auto* client_key = std::get_if<crypto::SecretBytes>(&opened);
  if (client_key == nullptr) return "";
  auto again =
      crypto::wrap_key(current_master.bytes(), *label,
                       std::span<const std::uint8_t, 32>(client_key->data(), 32), g.vault.random);
  return again ? base64_encode(*again) : "";
}

}  // namespace

Result<Json> old_archive(GenerationServices& g, std::int64_t gen) {
  // Quick work: read, compared and perhaps removed under the commit's slots,
  // so a start over cannot finish in between.
  auto commit = VaultCommit::take(g.vault.state);
  if (!commit) return commit.error();
  auto current = commit->required_key_file(g.vault.files);
  if (!current) return current.error();
  if (gen < 1) return bad_generation();
  fs::path file = commit->catalog().folder / archive_file_name(static_cast<std::uint64_t>(gen));
  auto text = g.vault.files.read(file);
  if (!text || !*text) return Json();
  auto archive = parse_archived_keys(**text);
  if (!archive) return archive.error();
  // The start over stopped before the new key file was saved: the archive
  // holds the wrappings that are still current.
  if (archive->by_password == current->by_password && archive->by_recovery == current->by_recovery) {
    std::error_code ignored;
    fs::remove(file, ignored);
    return Json();
  }
  return Json(archived_keys_text(*archive));
}

Result<Json> old_rewrap(GenerationServices& g, Result<state::VaultBasis> basis,
                        std::string_view archive_text, const std::optional<std::string>& password,
                        const std::optional<std::string>& secret, const Json& keys) {
  if (!basis) return basis.error();
  auto archive = parse_archived_keys(archive_text);
  if (!archive) return archive.error();
  if (!password && !secret) return Error{code::wrong_password, std::string(message::kOldSecretNeeded)};
  auto old_master = open_archive(g, *archive, password, secret);
  if (!old_master) return old_master.error();

  // The keys are rewrapped under the master key of the catalogue the old
  // one was opened for, never under another's that was unlocked meanwhile.
  auto commit = VaultCommit::resume(g.vault.state, *basis);
  if (!commit) return commit.error();
  if (!commit->key_file()) {
    return Error{code::not_initialized, std::string(vault::message::kNotInitialized)};
  }
  if (auto unlocked = commit->require_unlocked(); !unlocked) return unlocked.error();
  Json results = Json::array();
  for (const Json& element : keys) {
    results.push_back(rewrapped(g, *old_master, *commit->master_key(), element));
  }
  return results;
}

Result<Json> old_forget(GenerationServices& g, std::int64_t gen) {
  auto commit = VaultCommit::take(g.vault.state);
  if (!commit) return commit.error();
  if (auto unlocked = commit->require_unlocked(); !unlocked) return unlocked.error();
  if (gen < 1) return bad_generation();
  std::error_code error;
  fs::remove(commit->catalog().folder / archive_file_name(static_cast<std::uint64_t>(gen)), error);
  if (error) return Error{code::path, error.message()};
  return Json();
}

Result<Json> raw_copies_clear(GenerationServices& g) {
  auto documents = g.paths.documents_folder();
  if (!documents) return documents.error();
  auto commit = VaultCommit::take(g.vault.state);
  if (!commit) return commit.error();
  if (auto unlocked = commit->require_unlocked(); !unlocked) return unlocked.error();
  // Reached without following a link, so a linked backup folder never lets
  // the clean-up into another catalogue's folder.
  auto removed = g.vault.files.remove_entries(
      *documents, catalogs::backup_folder_below_documents(commit->catalog().id),
      [](std::string_view name) { return name.starts_with(catalogs::kSafetyCopyPrefix); });
  if (!removed) return Error{code::backup, std::string(platform::system_text_of(removed.error()))};
  return Json(static_cast<std::int64_t>(*removed));
}

}  // namespace talvoris::generations
