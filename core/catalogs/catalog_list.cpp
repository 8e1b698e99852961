/*
 * Reads, checks, writes and renders the catalogue list file. read_catalog_list survives any damage
 * by falling back to the default one-item list, after keeping a copy of the damaged text beside
 * it. parse_catalog_list rejects the whole file when any item is wrong, instead of dropping items.
 * Saving writes the same JSON shape the commands answer with, plus a version member, through
 * replace_file.
 */
#include "catalogs/catalog_list.h"

#include "commands/error_codes.h"
#include "fileio/replace_file.h"

namespace talvoris::catalogs {

std::optional<CatalogList> parse_catalog_list(std::string_view text) {
  auto parsed = parse_outside_json(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const Json& root = *parsed;
  auto items = root.find("items");
  // A missing or non-array "items" rejects the file; "active" is optional.
  if (items == root.end() || !items->is_array()) return std::nullopt;

  CatalogList list;
  bool has_main = false;
  for (const Json& item : *items) {
    if (!item.is_object()) return std::nullopt;
    auto id = item.find("id");
    auto name = item.find("name");
    auto mode = item.find("mode");
    if (id == item.end() || !id->is_string() || name == item.end() || !name->is_string()) {
      return std::nullopt;
    }
    CatalogItem entry{id->get<std::string>(), name->get<std::string>(),
                      mode != item.end() && mode->is_string() ? mode->get<std::string>() : ""};
    // A bad id or a repeated id rejects the file; for example, "_x" fails the id rules.
    if (!is_valid_catalog_id(entry.id) || list.find(entry.id) != nullptr) return std::nullopt;
    has_main = has_main || entry.id == kMainId;
    list.items.push_back(std::move(entry));
  }
  if (!has_main) return std::nullopt;
  auto active = root.find("active");
  bool known = active != root.end() && active->is_string() &&
               list.find(active->get_ref<const std::string&>()) != nullptr;
  // An active id that is missing or not in the items falls back to the main catalogue.
  list.active = known ? active->get<std::string>() : std::string(kMainId);
  return list;
}

namespace {

// Keeps the damaged text beside the list, once per distinct content.
void keep_damaged_copy(platform::FileSystem& files, const std::filesystem::path& data_folder,
                       const std::string& text) {
  auto copy = data_folder / kDamagedListName;
  auto existing = files.read(copy);
  // Skipped when the copy already has this exact text, so repeated reads of the same damaged list
  // do not rewrite it.
  if (existing && *existing && **existing == text) return;
  (void)fileio::replace_file(files, copy, text);
}

Error path_error(const Error& file_error) {
  return Error{code::path, std::string(platform::system_text_of(file_error))};
}

}  // namespace

const CatalogItem* CatalogList::find(std::string_view id) const {
  for (const auto& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

CatalogList default_catalog_list() {
  return CatalogList{std::string(kMainId), {{std::string(kMainId), std::string(kMainName), ""}}};
}

bool is_valid_catalog_id(std::string_view id) {
  // For example, "skola-2-a" passes, while "-a", "Skola", "_x" and any non-ASCII letter fail.
  if (id.empty() || id.size() > 40 || id.front() == '-') return false;
  for (char c : id) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!allowed) return false;
  }
  return true;
}

CatalogList read_catalog_list(platform::FileSystem& files, const std::filesystem::path& data_folder) {
  auto text = files.read(data_folder / kListFileName);
  // A read failure and a missing file both give the default without making a copy.
  if (!text || !*text) return default_catalog_list();
  if (auto list = parse_catalog_list(**text)) return std::move(*list);
  keep_damaged_copy(files, data_folder, **text);
  return default_catalog_list();
}

Json catalog_list_json(const CatalogList& list) {
  Json items = Json::array();
  for (const auto& item : list.items) {
    Json entry = Json::object();
    entry["id"] = item.id;
    entry["name"] = item.name;
    entry["mode"] = item.mode;
    items.push_back(std::move(entry));
  }
  Json result = Json::object();
  result["active"] = list.active;
  result["items"] = std::move(items);
  return result;
}

std::string catalog_list_text(const CatalogList& list) {
  Json file = Json::object();
  // Members are set in the order version, active, items; the test expects the file to start with
  // the version.
  file["version"] = 1;
  Json body = catalog_list_json(list);
  file["active"] = body["active"];
  file["items"] = body["items"];
  // Indents by two spaces and keeps non-ASCII text as UTF-8. Invalid UTF-8 is replaced instead of
  // throwing.
  return file.dump(2, ' ', false, Json::error_handler_t::replace);
}

Status save_catalog_list(platform::FileSystem& files, const std::filesystem::path& data_folder,
                         const CatalogList& list) {
  auto saved = fileio::replace_file(files, data_folder / kListFileName, catalog_list_text(list));
  if (!saved) return path_error(saved.error());
  return success();
}

}  // namespace talvoris::catalogs
