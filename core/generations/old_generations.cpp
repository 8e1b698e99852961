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
#include "state/state_access.h"
#include "vault/secret_argument.h"
#include "vault/vault_messages.h"
#include "vault/vault_steps.h"

namespace talvoris::generations {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kClientLabelPrefix = "talvoris/client/";
constexpr std::string_view kSafetyCopyPrefix = "pred-novym-heslom-";

Error bad_generation() { return Error{code::other, std::string(message::kBadGenerationOrStamp)}; }

// Client ids follow the identifier rule of sealed records: 1 to 64 ASCII
// letters, digits, "-" or "_".
bool is_client_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

// One guarded check of something the user remembered against the archive.
template <typename Open>
Result<crypto::MasterKey> guarded(GenerationServices& g, Open open) {
  if (auto allowed = state::check_attempts(g.vault.state, g.vault.clock); !allowed) {
    return allowed.error();
  }
  Result<crypto::MasterKey> master = open();
  state::record_attempt(g.vault.state, g.vault.clock, master ? success() : Status(master.error()));
  return master;
}

// The old master key from the archive: by the old password first, then, if
// that is missing or wrong, by the old recovery secret.
Result<crypto::MasterKey> open_archive(GenerationServices& g, const ArchivedKeys& archive,
                                       const std::optional<std::string>& password,
                                       const std::optional<std::string>& secret) {
  keyfile::KeyFile old_keys = archive.as_key_file();
  if (password) {
    auto master = guarded(g, [&] { return keyfile::open_by_password(old_keys, *password); });
    if (master || !secret || master.error().code != code::wrong_password) return master;
  }
  auto recovery = vault::decode_secret(*secret);
  if (!recovery) return Error{code::wrong_recovery, std::string(vault::message::kInvalidRecoveryKey)};
  return guarded(g, [&] { return keyfile::open_by_recovery_secret(old_keys, recovery->span()); });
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
  const std::string& client = id->get_ref<const std::string&>();
  if (!is_client_id(client)) return "";
  auto container = base64_decode(wrapped->get_ref<const std::string&>());
  if (!container) return "";
  std::string label = std::string(kClientLabelPrefix) + client;
  crypto::Opened opened = crypto::unwrap_key(old_master.bytes(), label, *container);
  auto* client_key = std::get_if<crypto::SecretBytes>(&opened);
  if (client_key == nullptr) return "";
  auto again = crypto::wrap_key(current_master.bytes(), label,
                                std::span<const std::uint8_t, 32>(client_key->data(), 32),
                                g.vault.random);
  return again ? base64_encode(*again) : "";
}

}  // namespace

Result<Json> old_archive(GenerationServices& g, std::int64_t gen) {
  auto current = vault::steps::required_key_file(g.vault);
  if (!current) return current.error();
  if (gen < 1) return bad_generation();
  auto catalog = state::active_catalog(g.vault.state);
  if (!catalog) return catalog.error();
  fs::path file = catalog->folder / archive_file_name(static_cast<std::uint64_t>(gen));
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

Result<Json> old_rewrap(GenerationServices& g, std::string_view archive_text,
                        const std::optional<std::string>& password,
                        const std::optional<std::string>& secret, const Json& keys) {
  auto archive = parse_archived_keys(archive_text);
  if (!archive) return archive.error();
  if (!password && !secret) return Error{code::wrong_password, std::string(message::kOldSecretNeeded)};
  auto old_master = open_archive(g, *archive, password, secret);
  if (!old_master) return old_master.error();

  auto key_file = vault::steps::required_key_file(g.vault);
  if (!key_file) return key_file.error();
  auto current = g.vault.state.keys.lock();
  if (!current) return current.error();
  if (!**current) return Error{code::locked, std::string(vault::message::kLocked)};
  Json results = Json::array();
  for (const Json& element : keys) results.push_back(rewrapped(g, *old_master, ***current, element));
  return results;
}

Result<Json> old_forget(GenerationServices& g, std::int64_t gen) {
  if (auto unlocked = vault::steps::require_unlocked(g.vault); !unlocked) return unlocked.error();
  if (gen < 1) return bad_generation();
  auto catalog = state::active_catalog(g.vault.state);
  if (!catalog) return catalog.error();
  std::error_code error;
  fs::remove(catalog->folder / archive_file_name(static_cast<std::uint64_t>(gen)), error);
  if (error) return Error{code::path, error.message()};
  return Json();
}

Result<Json> raw_copies_clear(GenerationServices& g) {
  if (auto unlocked = vault::steps::require_unlocked(g.vault); !unlocked) return unlocked.error();
  auto catalog = state::active_catalog(g.vault.state);
  if (!catalog) return catalog.error();
  auto backups = catalogs::backup_folder(g.paths, catalog->id);
  if (!backups) return backups.error();
  std::error_code error;
  fs::directory_iterator entries(*backups, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory) return Json(0);
    return Error{code::backup, error.message()};
  }
  std::int64_t removed = 0;
  for (const auto& entry : entries) {
    if (!entry.path().filename().string().starts_with(kSafetyCopyPrefix)) continue;
    // remove_all never follows a link: a linked folder loses only the link.
    fs::remove_all(entry.path(), error);
    if (error) return Error{code::backup, error.message()};
    ++removed;
  }
  return Json(removed);
}

}  // namespace talvoris::generations
