/*
 * Exposes the file store to the command channel. register_file_commands binds each handler to one
 * FilesServices and declares its arguments and whether it runs on a worker. The handlers share the
 * path lists behind f.lists, which gate what may be touched. Paths picked through files_pick, and
 * copies whose change files_temp_changed noticed, become importable; files_import requires that
 * and then records the path as imported, which files_delete_original in turn requires. Reads of
 * stored files load the file record, find the owner's key by its key generation and open chunks in
 * the active catalog's store.
 */
#include "files/file_commands.h"

#include <sodium.h>

#include "commands/error_codes.h"
#include "desktop/desktop_messages.h"
#include "encoding/base64.h"
#include "files/copy_names.h"
#include "files/file_import.h"
#include "files/file_messages.h"
#include "files/file_reading.h"
#include "files/folder_listing.h"
#include "files/file_records.h"
#include "files/importing.h"
#include "files/open_copies.h"
#include "files/picked_files.h"
#include "files/store_names.h"
#include "files/store_upkeep.h"
#include "state/state_access.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;

// Whole files through the command channel: the binary answer of
// files_read_import may be this large.
constexpr std::uint64_t kMostBinary = 2ull * 1024 * 1024 * 1024;

// The detail is appended to the text with nothing in between.
Error path_error(std::string_view text, std::string_view detail = {}) {
  return Error{code::path, std::string(text) + std::string(detail)};
}

// The store is built anew on each call from whichever catalog is active at that moment; with no
// active catalog, the catalog lookup's error is returned.
Result<ChunkStore> active_store(FilesServices& f) {
  auto catalog = state::active_catalog(f.state);
  if (!catalog) return catalog.error();
  return ChunkStore(f.files, catalog->folder);
}

// A stored file with what reads it: its record, its owner's key and the store.
struct Readable {
  FileRecord record;
  OwnerAccess owner;
  ChunkStore store;
};

// The id is checked first, so a malformed id fails before any record lookup. The owner key is
// looked up by the record's owner and key generation, so the record has to load before the key.
Result<Readable> readable(FilesServices& f, std::string_view file_id) {
  if (Status id = check_file_id(file_id); !id) return id.error();
  auto record = load_file_record(f.state, file_id);
  if (!record) return record.error();
  auto owner = find_owner_key(f.state, record->owner_id, record->key_gen);
  if (!owner) return owner.error();
  auto store = active_store(f);
  if (!store) return store.error();
  return Readable{std::move(*record), std::move(*owner), std::move(*store)};
}

// Reading picks are handed to remember_for_reading; all other picks are added to the importable
// set under the lists lock, which files_import checks later. A null "exts" leaves the filter
// empty, and the caption is used only for reading picks.
Result<std::vector<fs::path>> pick(FilesServices& f, const Request& r, bool for_reading) {
  if (f.dialogs == nullptr) {
    return Error{code::unavailable, std::string(desktop::message::kNoDialogs)};
  }
  std::vector<std::string> extensions;
  if (!r.args.is_null("exts")) extensions = r.args.texts("exts");
  std::string caption = for_reading ? r.args.text("label") : std::string();
  auto chosen = f.dialogs->open_files(extensions, caption);
  if (!chosen) return chosen.error();
  if (for_reading) {
    if (Status remembered = remember_for_reading(f.lists, *chosen); !remembered) {
      return remembered.error();
    }
    return chosen;
  }
  auto lists = f.lists.lists.lock();
  if (!lists) return lists.error();
  for (const auto& path : *chosen) (*lists)->importable.insert(path);
  return chosen;
}

Result<Json> files_pick(FilesServices& f, const Request& r) {
  auto chosen = pick(f, r, false);
  if (!chosen) return chosen.error();
  Json paths = Json::array();
  for (const auto& path : *chosen) paths.push_back(path.string());
  return paths;
}

Result<Json> files_pick_import(FilesServices& f, const Request& r) {
  auto chosen = pick(f, r, true);
  if (!chosen) return chosen.error();
  Json files = Json::array();
  for (const auto& path : *chosen) files.push_back(describe_picked(path));
  return files;
}

Result<Json> files_pick_import_folder(FilesServices& f, const Request& r) {
  if (f.dialogs == nullptr) {
    return Error{code::unavailable, std::string(desktop::message::kNoDialogs)};
  }
  auto folder = f.dialogs->open_folder(r.args.text("label"));
  if (!folder) return folder.error();
  // A folder result that holds no path gives an empty list rather than an error.
  if (!*folder) return Json::array();
  auto listed = list_folder(**folder);
  if (!listed) return listed.error();
  std::vector<fs::path> chosen;
  for (const auto& file : *listed) chosen.push_back(file.path);
  // Every listed path is remembered before any is described, and each entry also carries its
  // "folders" value from the listing.
  if (Status remembered = remember_for_reading(f.lists, chosen); !remembered) {
    return remembered.error();
  }
  Json files = Json::array();
  for (const auto& file : *listed) {
    Json described = describe_picked(file.path);
    described["folders"] = file.folders;
    files.push_back(std::move(described));
  }
  return files;
}

Result<Json> files_read_import(FilesServices& f, const Request& r) {
  // kMostBinary, passed as the limit, is 2 * 1024 * 1024 * 1024 = 2147483648 bytes, and the bytes
  // come back as one binary Json value.
  auto bytes = read_picked(f.lists, r.args.text("path"), kMostBinary, message::kTooLargeForMemory);
  if (!bytes) return bytes.error();
  return Json::binary(std::move(*bytes));
}

Result<Json> files_import(FilesServices& f, const Request& r) {
  const std::string& file_id = r.args.text("fileId");
  if (Status id = check_file_id(file_id); !id) return id.error();
  fs::path path = r.args.text("path");
  {
    auto lists = f.lists.lists.lock();
    if (!lists) return lists.error();
    if (!(*lists)->importable.contains(path)) return path_error(message::kNotPicked);
  }
  auto imported = import_path(f, path, r.args.text("ownerId"), file_id);
  if (!imported) return imported.error();
  {
    auto lists = f.lists.lists.lock();
    if (!lists) return lists.error();
    (*lists)->imported.insert(path);
  }
  // The type is taken from the file name's extension, and the original path is passed on.
  return import_result(f, *imported, path.filename().string(),
                       type_by_extension(path.filename().string()), path);
}

Result<Json> files_import_bytes(FilesServices& f, const Request& r) {
  auto data = base64_decode(r.args.text("data"));
  if (!data) return path_error(message::kBadContent);
  auto stored = import_bytes(f, *data, r.args.text("ownerId"), r.args.text("fileId"));
  // The decoded bytes are wiped before the result is examined, so they are cleared on success and
  // on failure alike.
  sodium_memzero(data->data(), data->size());
  if (!stored) return stored.error();
  return import_result(f, *stored, r.args.text("name"), r.args.text("mime"), std::nullopt);
}

Result<Json> files_read(FilesServices& f, const Request& r) {
  const std::string& file_id = r.args.text("fileId");
  if (Status id = check_file_id(file_id); !id) return id.error();
  auto record = load_file_record(f.state, file_id);
  if (!record) return record.error();
  // The size limit is checked on the record before the key is looked up or any chunk is read,
  // which is why this handler does not use readable.
  if (record->size > kMostInMemory) return Error{code::size, std::string(message::kTooLargeToRead)};
  auto owner = find_owner_key(f.state, record->owner_id, record->key_gen);
  if (!owner) return owner.error();
  auto store = active_store(f);
  if (!store) return store.error();
  auto file = read_whole_file(*store, *owner, file_id, *record);
  if (!file) return file.error();
  return Json(base64_encode(file->bytes.span()));
}

Result<Json> files_verify(FilesServices& f, const Request& r) {
  const std::string& file_id = r.args.text("fileId");
  auto file = readable(f, file_id);
  if (!file) return file.error();
  return Json(verify_file(file->store, file->owner, file_id, file->record, r.args.text("fingerprint")));
}

Result<Json> files_forget(FilesServices& f, const Request& r) {
  auto store = active_store(f);
  if (!store) return store.error();
  auto deleted = forget_chunks(f.state, *store, r.args.texts("chunks"));
  if (!deleted) return deleted.error();
  return Json(*deleted);
}

Result<Json> files_gc(FilesServices& f, const Request& r) {
  auto store = active_store(f);
  if (!store) return store.error();
  auto deleted = collect_garbage(f.state, *store, f.clock, r.args.boolean("startup"));
  if (!deleted) return deleted.error();
  return Json(*deleted);
}

Result<Json> files_delete_original(FilesServices& f, const Request& r) {
  fs::path path = r.args.text("path");
  auto lists = f.lists.lists.lock();
  if (!lists) return lists.error();
  if (!(*lists)->imported.contains(path)) return path_error(message::kNotImported);
  std::error_code error;
  // fs::remove returns false without an error when nothing was there, and that case is given the
  // no-such-file error so the message still carries a reason. The lists lock is held across the
  // removal.
  if (!fs::remove(path, error) || error) {
    if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    return path_error(message::kCannotDeleteOriginal, error.message());
  }
  (*lists)->imported.erase(path);
  return Json();
}

Result<Json> files_open_external(FilesServices& f, const Request& r) {
  const std::string& file_id = r.args.text("fileId");
  auto file = readable(f, file_id);
  if (!file) return file.error();
  if (Status opened = open_stored_copy(f, file->store, file_id, file->record, file->owner); !opened) {
    return opened.error();
  }
  return Json();
}

Result<Json> files_open_temp(FilesServices& f, const Request& r) {
  auto data = base64_decode(r.args.text("data"));
  if (!data) return path_error(message::kBadContent);
  Status opened = open_given_copy(f, r.args.text("name"), *data);
  // The bytes are wiped whatever the open returned, as in files_import_bytes.
  sodium_memzero(data->data(), data->size());
  if (!opened) return opened.error();
  return Json();
}

Result<Json> files_temp_changed(FilesServices& f) {
  auto lists = f.lists.lists.lock();
  if (!lists) return lists.error();
  Json changed = Json::array();
  // A copy's seen time is advanced when a newer write time is found, so each change is reported
  // once. A copy whose write time cannot be read is skipped. A changed copy becomes importable, so
  // files_import accepts its path.
  for (auto& copy : (*lists)->opened) {
    std::error_code error;
    auto modified = fs::last_write_time(copy.path, error);
    if (error || modified <= copy.seen) continue;
    copy.seen = modified;
    (*lists)->importable.insert(copy.path);
    changed.push_back({{"file_id", copy.file_id}, {"path", copy.path.string()}});
  }
  return changed;
}

Result<Json> files_temp_clear(FilesServices& f) {
  if (Status cleared = clear_open_copies(f); !cleared) return cleared.error();
  return Json();
}

}  // namespace

void register_file_commands(CommandTable& table, FilesServices& services) {
  constexpr auto slow = Execution::worker;
  constexpr auto quick = Execution::direct;
  constexpr ArgSpec file_id{"fileId", ArgType::text};
  constexpr ArgSpec path{"path", ArgType::text};
  FilesServices* f = &services;
  // Each handler captures the services by pointer, so services must outlive the table's commands.
  auto with = [f](Result<Json> (*handler)(FilesServices&, const Request&)) {
    return [f, handler](const Request& r) { return handler(*f, r); };
  };

  // Only files_pick declares "exts" as nullable, which matches the is_null check in pick.
  table.add({"files_pick", slow, {{"exts", ArgType::text_array, Presence::nullable}},
             with(files_pick)});
  table.add({"files_pick_import", slow,
             {{"exts", ArgType::text_array}, {"label", ArgType::text}}, with(files_pick_import)});
  table.add({"files_pick_import_folder", slow, {{"label", ArgType::text}},
             with(files_pick_import_folder)});
  table.add({"files_read_import", slow, {path}, with(files_read_import)});
  table.add({"files_import", slow, {path, {"ownerId", ArgType::text}, file_id},
             with(files_import)});
  table.add({"files_import_bytes", slow,
             {{"ownerId", ArgType::text}, file_id, {"name", ArgType::text},
              {"mime", ArgType::text}, {"data", ArgType::bytes}},
             with(files_import_bytes)});
  table.add({"files_read", slow, {file_id}, with(files_read)});
  table.add({"files_verify", slow, {file_id, {"fingerprint", ArgType::text}}, with(files_verify)});
  table.add({"files_forget", slow, {{"chunks", ArgType::text_array}}, with(files_forget)});
  table.add({"files_gc", slow, {{"startup", ArgType::boolean}}, with(files_gc)});
  table.add({"files_delete_original", slow, {path}, with(files_delete_original)});
  table.add({"files_open_external", slow, {file_id}, with(files_open_external)});
  table.add({"files_open_temp", slow, {{"name", ArgType::text}, {"data", ArgType::bytes}},
             with(files_open_temp)});
  // files_temp_changed is the only direct command. It only reads write times and updates the
  // lists, while every other command runs on a worker.
  table.add({"files_temp_changed", quick, {},
             [f](const Request&) { return files_temp_changed(*f); }});
  table.add({"files_temp_clear", slow, {}, [f](const Request&) { return files_temp_clear(*f); }});
}

}  // namespace talvoris::files
