/*
 * Implements the six catalogue commands over a CatalogServices bundle. Each handler reads the list
 * file fresh and checks the request against it. The commands that change the list then either save
 * it alone (update) or save it and re-activate a catalogue under one VaultCommit, so the vault's
 * key, key-file and connection slots are reset together with the switch. Deletion first closes the
 * open, unlocked catalogue, then removes its files and its stored database credential, and only
 * then drops it from the list and makes the main catalogue active. register_catalog_commands binds
 * the handlers into a CommandTable through a raw pointer to the services.
 */
#include "catalogs/catalog_commands.h"

#include <algorithm>
#include <system_error>

#include "catalogs/catalog_deletion.h"
#include "catalogs/catalog_folders.h"
#include "catalogs/catalog_list.h"
#include "catalogs/catalog_messages.h"
#include "catalogs/catalog_names.h"
#include "commands/error_codes.h"
#include "keyfile/key_file_folder.h"
#include "platform/app_identity.h"
#include "state/state_access.h"
#include "state/vault_commit.h"
#include "store/catalog_database.h"
#include "platform/private_folders.h"

namespace talvoris::catalogs {
namespace fs = std::filesystem;

namespace {

// Counts the main catalogue too: add refuses once the list already holds ten items, so at most
// nine catalogues can be added beside the main one.
constexpr std::size_t kMaxCatalogs = 10;

// Every refusal built here carries code::catalog, which callers see as the "catalog" error code.
Error catalog_error(std::string_view text) { return Error{code::catalog, std::string(text)}; }

// Never fails: a missing or damaged file yields the default list, so every command works against
// at least the main catalogue.
CatalogList read_list(CatalogServices& c) { return read_catalog_list(c.files, c.data_folder); }

// Saves the list and makes its active catalogue the active one, under one
// commit: the key, key-file and connection slots are emptied and the
// catalogue set while all of them are held, so no command still working on
// the old catalogue can install anything afterwards.
Result<Json> save_and_activate(CatalogServices& c, const CatalogList& list) {
  // The commit is taken before the list is written, so the file is saved only while the state is
  // held. If taking fails, nothing is written; if saving fails, the function returns before
  // activate is called.
  auto commit = state::VaultCommit::take(c.state, state::VaultCommit::Connection::held);
  if (!commit) return commit.error();
  if (auto saved = save_catalog_list(c.files, c.data_folder, list); !saved) return saved.error();
  // The folder is derived from the list's active id; for the main id it is the data folder itself.
  commit->activate(ActiveCatalog{list.active, catalog_folder(c.data_folder, list.active)});
  return Json();
}

// A folder counts as holding data when it has the key file or the database file. The error_code
// overloads make an unreadable path count as absent instead of throwing.
bool holds_data(const fs::path& folder) {
  std::error_code ignored;
  return fs::exists(folder / keyfile::kKeyFileName, ignored) ||
         fs::exists(folder / store::kDatabaseFileName, ignored);
}

// Answers straight from the file; a damaged list is also copied aside by this read.
Result<Json> list_catalogs(CatalogServices& c) { return catalog_list_json(read_list(c)); }

Result<Json> switch_catalog(CatalogServices& c, const std::string& id) {
  CatalogList list = read_list(c);
  // Unknown ids are refused before anything is saved. Switching to the id that is already active
  // still goes through save_and_activate and empties the slots.
  if (list.find(id) == nullptr) return catalog_error(message::kNotFound);
  list.active = id;
  return save_and_activate(c, list);
}

Result<Json> add_catalog(CatalogServices& c, const std::string& name) {
  auto cleaned = clean_catalog_name(name);
  // The name is checked before the count, so a blank name is refused with kBadName even when the
  // list is full.
  if (!cleaned) return catalog_error(message::kBadName);
  CatalogList list = read_list(c);
  if (list.items.size() >= kMaxCatalogs) return catalog_error(message::kTooMany);
  // The test shows the derivation: "Škola – 2. A" twice gives "skola-2-a" and then "skola-2-a-2",
  // and "Hlavná" becomes "hlavna-2" because "hlavna" is the main id.
  std::string id = catalog_id_for(*cleaned, list);
  // The folder is made before the list names it, so an activated catalogue has its folder. A
  // failure here returns "path" with the system's text and leaves the list untouched.
  if (auto error = platform::create_private_folders(catalog_folder(c.data_folder, id))) {
    return Error{code::path, error.message()};
  }
  list.items.push_back({id, *cleaned, ""});
  // A new catalogue becomes the active one at once.
  list.active = id;
  return save_and_activate(c, list);
}

// Works on any listed catalogue, not only the active one. It saves without re-activating, because
// neither the id nor the folder changes.
Result<Json> update_catalog(CatalogServices& c, const std::string& id,
                            const std::optional<std::string>& name,
                            const std::optional<std::string>& mode) {
  CatalogList list = read_list(c);
  auto item = std::find_if(list.items.begin(), list.items.end(),
                           [&](const CatalogItem& i) { return i.id == id; });
  if (item == list.items.end()) return catalog_error(message::kNotFound);
  // A null name leaves the name as it is. A bad name returns before saving, so a mode sent in the
  // same request is not stored either.
  if (name) {
    auto cleaned = clean_catalog_name(*name);
    if (!cleaned) return catalog_error(message::kBadName);
    item->name = *cleaned;
  }
  // Any value outside the three known modes is stored as empty; for example, "coach" becomes "".
  if (mode) item->mode = (*mode == "private" || *mode == "school" || *mode == "cpp") ? *mode : "";
  if (auto saved = save_catalog_list(c.files, c.data_folder, list); !saved) return saved.error();
  return Json();
}

Result<Json> remove_catalog(CatalogServices& c, const std::string& id) {
  CatalogList list = read_list(c);
  if (list.find(id) == nullptr) return catalog_error(message::kNotFound);
  fs::path folder = catalog_folder(c.data_folder, id);
  // The main catalogue is always refused, with the same message as a catalogue that holds data.
  if (id == kMainId || holds_data(folder)) return catalog_error(message::kHoldsData);
  std::erase_if(list.items, [&](const CatalogItem& i) { return i.id == id; });
  // Removing the active catalogue hands activation to the main one.
  if (list.active == id) list.active = std::string(kMainId);
  std::error_code ignored;
  fs::remove(folder, ignored);  // only an empty folder goes
  // Activation runs even when the active id did not change, so the slots are emptied in every
  // case.
  return save_and_activate(c, list);
}

// Checks that `id` is the open, unlocked catalogue and activates it anew,
// which locks the vault and closes the database, all under one commit.
Status close_for_deletion(CatalogServices& c, const std::string& id, const CatalogList& list) {
  auto commit = state::VaultCommit::take(c.state, state::VaultCommit::Connection::held);
  if (!commit) return commit.error();
  // Only the catalogue the commit currently holds may be closed for deletion; any other id is
  // refused with kDeleteOnlyOpen.
  if (commit->catalog().id != id) return catalog_error(message::kDeleteOnlyOpen);
  // A missing master key means the vault is locked, and this is reported as "locked" rather than
  // "catalog".
  if (!commit->master_key()) return Error{code::locked, std::string(message::kUnlockFirst)};
  if (list.find(id) == nullptr) return catalog_error(message::kNotFound);
  commit->activate(commit->catalog());
  return success();
}

// Order matters. The documents folder is resolved before anything is closed, so a failure there
// leaves the catalogue open. Files go before the credential, and the list changes last.
Result<Json> delete_catalog(CatalogServices& c, const std::string& id) {
  CatalogList list = read_list(c);
  auto documents = c.paths.documents_folder();
  if (!documents) return documents.error();
  if (auto closed = close_for_deletion(c, id, list); !closed) return closed.error();
  // If removal stops midway, the catalogue is already closed but the list still names it.
  auto deleted = delete_catalog_data(c.files, c.data_folder, *documents, id);
  if (!deleted) return deleted.error();
  // The credential user is derived from the id; the test expects the entry for "skola" to be gone
  // while the main catalogue's entry stays.
  auto removed = c.credentials.remove(kAppIdentifier, state::database_credential_user(id));
  if (!removed) return removed.error();

  if (id == kMainId) {
    for (auto& item : list.items) {
      // The main catalogue cannot leave the list, so its entry is reset to the default name and an
      // empty mode.
      if (item.id == kMainId) item = default_catalog_list().items.front();
    }
  } else {
    std::erase_if(list.items, [&](const CatalogItem& i) { return i.id == id; });
  }
  list.active = std::string(kMainId);
  return save_and_activate(c, list);
}

}  // namespace

// Reads the list, which may copy a damaged file aside, and pairs its active id with that id's
// folder. Vault state is not touched.
ActiveCatalog listed_active_catalog(platform::FileSystem& files,
                                    const std::filesystem::path& data_folder) {
  std::string id = read_catalog_list(files, data_folder).active;
  return ActiveCatalog{id, catalog_folder(data_folder, id)};
}

void register_catalog_commands(CommandTable& table, CatalogServices& catalogs) {
  // Each lambda captures this pointer, so `catalogs` must outlive the table.
  CatalogServices* c = &catalogs;
  const std::vector<ArgSpec> by_id = {{"id", ArgType::text}};
  table.add({"catalog_list", Execution::direct, {}, [c](const Request&) { return list_catalogs(*c); }});
  table.add({"catalog_switch", Execution::direct, by_id,
             [c](const Request& r) { return switch_catalog(*c, r.args.text("id")); }});
  table.add({"catalog_add", Execution::direct, {{"name", ArgType::text}},
             [c](const Request& r) { return add_catalog(*c, r.args.text("name")); }});
  // Name and mode are nullable; a null value reaches update_catalog as an empty optional and
  // leaves that field unchanged.
  table.add({"catalog_update", Execution::direct,
             {{"id", ArgType::text},
              {"name", ArgType::text, Presence::nullable},
              {"mode", ArgType::text, Presence::nullable}},
             [c](const Request& r) {
               return update_catalog(*c, r.args.text("id"), r.args.optional_text("name"),
                                     r.args.optional_text("mode"));
             }});
  table.add({"catalog_remove", Execution::direct, by_id,
             [c](const Request& r) { return remove_catalog(*c, r.args.text("id")); }});
  table.add({"catalog_delete", Execution::direct, by_id,
             [c](const Request& r) { return delete_catalog(*c, r.args.text("id")); }});
}

}  // namespace talvoris::catalogs
