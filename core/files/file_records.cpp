/*
 * Reads file rows and owner keys from the practice database and turns them into FileRecord,
 * BackupFile and OwnerAccess values. Every statement goes through query(), which holds the
 * connection slot for that one statement only. find_owner_key first reads the wrapped key that
 * way, then takes the keys slot for the master key, then unwraps the owner's key with it. A chunk
 * list that is not a non-empty JSON array of strings fails the read, while other odd columns fall
 * back to empty text or 0. open_meta later uses an OwnerAccess to open a file's sealed name and
 * type.
 */
#include "files/file_records.h"

#include <algorithm>
#include <charconv>

#include "commands/error_codes.h"
#include "commands/vault_errors.h"
#include "files/file_messages.h"
#include "sealing/record_seal.h"
#include "state/state_messages.h"

namespace talvoris::files {
namespace {

// A null client_id marks the practice's own file and is read back as owner "practice", the value
// of kPracticeOwner.
constexpr std::string_view kRecordQuery =
    "SELECT coalesce(client_id, 'practice') AS owner_id, key_gen, chunks, size, meta_sealed "
    "FROM files WHERE id = ?";
constexpr std::string_view kPracticeKeyQuery =
    "SELECT value AS w FROM settings WHERE key = 'inbox_key_wrapped'";
constexpr std::string_view kClientKeyQuery = "SELECT key_wrapped AS w FROM clients WHERE id = ?";
// Only rows with wrap_gen 0 are found. kBackupQuery applies the same condition, so each file it
// lists has an old key this lookup can find.
constexpr std::string_view kOldKeyQuery =
    "SELECT key_wrapped AS w FROM old_keys "
    "WHERE owner_table = ? AND owner_id = ? AND gen = ? AND wrap_gen = 0";
constexpr std::string_view kChunkListsQuery = "SELECT chunks FROM files";
// Keeps a file when its key can be found: either the current generation (key_gen 0), or an
// old_keys row with wrap_gen 0 for the same owner table, owner and generation. The CASE turns a
// null client_id into the table name 'practice', as wrapped_owner_key passes it.
constexpr std::string_view kBackupQuery =
    "SELECT id, coalesce(client_id, 'practice') AS owner_id, key_gen, chunks, size FROM files f "
    "WHERE kind != 'recording' AND (key_gen = 0 OR EXISTS (SELECT 1 FROM old_keys o "
    "WHERE o.owner_table = CASE WHEN f.client_id IS NULL THEN 'practice' ELSE 'clients' END "
    "AND o.owner_id = coalesce(f.client_id, 'practice') AND o.gen = f.key_gen AND o.wrap_gen = 0)) "
    "ORDER BY created_at, id";

Error record_error(std::string_view text) { return Error{code::record, std::string(text)}; }

// One query under the connection slot, released on return.
Result<Json> query(AppState& state, std::string_view sql, std::vector<Json> params) {
  // The lock held by `connection` lasts until this function returns, so the statement runs alone
  // in the slot.
  auto connection = state.connection.lock();
  if (!connection) return connection.error();
  // A slot that locks but holds nothing means the database is closed.
  if (!**connection) return Error{code::db_closed, std::string(message::kDatabaseClosed)};
  return (*connection)->value().all(sql, params);
}

// An unsigned integer column read through its text form; 0 when it is none.
std::uint64_t unsigned_of(const Json& value) {
  std::string text;
  // For example, unsigned 7 gives 7, integer -3 gives 0 and string "42" gives 42. "42x", " 42",
  // null or a fraction give 0, because the text is then empty or not all digits.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer()) return std::max<std::int64_t>(value.get<std::int64_t>(), 0);
  if (value.is_string()) text = value.get<std::string>();
  std::uint64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return number;
}

std::optional<std::vector<std::string>> chunk_list(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  // Parsing without exceptions means malformed text yields a value that is not an array, which
  // falls into the nullopt below.
  auto parsed = Json::parse(value.get<std::string>(), nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array()) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& name : parsed) {
    // One non-string element rejects the whole list. An empty array passes here, and each caller
    // decides whether to accept it.
    if (!name.is_string()) return std::nullopt;
    names.push_back(name.get<std::string>());
  }
  return names;
}

Result<crypto::MasterKey> unlocked_master_key(AppState& state) {
  auto keys = state.keys.lock();
  if (!keys) return keys.error();
  // A keys slot that holds nothing means the vault is locked.
  if (!**keys) return Error{code::locked, std::string(state::message::kLocked)};
  // The returned key is built from the held bytes, and the lock on the slot ends when the function
  // returns.
  return *crypto::MasterKey::adopt(crypto::SecretBytes((**keys)->bytes()));
}

Result<std::string> wrapped_owner_key(AppState& state, std::string_view owner_id,
                                      std::uint64_t gen) {
  bool practice = owner_id == kPracticeOwner;
  Result<Json> rows = Json();
  // Any generation above 0 is looked up in old_keys, for the practice and for clients alike, with
  // owner_table "practice" or "clients".
  if (gen > 0) {
    rows = query(state, kOldKeyQuery,
                 {practice ? "practice" : "clients", std::string(owner_id), gen});
  } else if (practice) {
    rows = query(state, kPracticeKeyQuery, {});
  } else {
    rows = query(state, kClientKeyQuery, {std::string(owner_id)});
  }
  if (!rows) return rows.error();
  // A missing row and a non-string value are treated alike. The error code separates a missing old
  // generation from a missing owner.
  if (rows->empty() || !(*rows)[0]["w"].is_string()) {
    if (gen > 0) return Error{code::old_key, std::string(message::kOldKey)};
    return record_error(message::kNoOwner);
  }
  return (*rows)[0]["w"].get<std::string>();
}

// A row of db_all has every column it selected; one not selected reads as null.
Result<FileRecord> record_of(Json& row) {
  auto chunks = chunk_list(row["chunks"]);
  // Every file has at least one chunk, even an empty one.
  if (!chunks || chunks->empty()) return record_error(message::kDamagedRecord);
  FileRecord record;
  // Non-string owner_id and meta_sealed columns become empty text, and key_gen and size pass
  // through unsigned_of.
  record.owner_id = row["owner_id"].is_string() ? row["owner_id"].get<std::string>() : "";
  record.key_gen = unsigned_of(row["key_gen"]);
  record.chunks = std::move(*chunks);
  record.size = unsigned_of(row["size"]);
  if (row["meta_sealed"].is_string()) record.meta_sealed = row["meta_sealed"].get<std::string>();
  return record;
}

}  // namespace

Result<FileRecord> load_file_record(AppState& state, std::string_view file_id) {
  auto rows = query(state, kRecordQuery, {std::string(file_id)});
  if (!rows) return rows.error();
  // No row gives kNoFile. A row whose chunk list is damaged fails later, in record_of.
  if (rows->empty()) return record_error(message::kNoFile);
  return record_of((*rows)[0]);
}

Result<std::vector<BackupFile>> files_for_backup(AppState& state) {
  auto rows = query(state, kBackupQuery, {});
  if (!rows) return rows.error();
  std::vector<BackupFile> found;
  for (auto& row : *rows) {
    auto record = record_of(row);
    // The first damaged row fails the whole list, so no file is silently dropped.
    if (!record) return record.error();
    // The id is empty when the column is not a string.
    found.push_back({row["id"].is_string() ? row["id"].get<std::string>() : "", std::move(*record)});
  }
  return found;
}

Result<OwnerAccess> find_owner_key(AppState& state, std::string_view owner_id, std::uint64_t gen) {
  // The wrapped key is read, and its connection released, before unlocked_master_key takes the
  // keys slot, so the two slots are never held together.
  auto wrapped = wrapped_owner_key(state, owner_id, gen);
  if (!wrapped) return wrapped.error();
  auto master_key = unlocked_master_key(state);
  if (!master_key) return master_key.error();
  // The owner id goes into the unwrap together with the master key.
  auto key = sealing::unwrap_client_key(*master_key, owner_id, *wrapped);
  if (!key) return key.error();
  // The master key and wrapped key are kept so that open_meta can open sealed records without
  // another lookup.
  return OwnerAccess{std::string(owner_id), std::move(*key), std::move(*master_key),
                     std::move(*wrapped)};
}

Result<std::set<std::string>> referenced_chunks(AppState& state) {
  auto rows = query(state, kChunkListsQuery, {});
  if (!rows) return rows.error();
  std::set<std::string> names;
  for (const auto& row : *rows) {
    auto chunks = chunk_list(row["chunks"]);
    // Unlike record_of, an empty list is accepted here and simply adds no names.
    if (!chunks) return record_error(message::kDamagedRecord);
    // The result is a set, so a name listed by several rows appears once.
    names.insert(chunks->begin(), chunks->end());
  }
  return names;
}

std::optional<FileMeta> open_meta(const OwnerAccess& owner, std::string_view file_id,
                                  std::string_view meta_sealed) {
  // For example, file "F1" gives meta id "F1-m", the id the fixture's keep_row seals the meta
  // under.
  std::string meta_id = std::string(file_id) + "-m";
  auto text = sealing::open_record(owner.master_key, {"attachment", owner.owner_id, meta_id},
                                   owner.wrapped_key, meta_sealed);
  // Any failure to open gives nullopt, with no error detail.
  if (!text) return std::nullopt;
  auto meta = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  // The decrypted text is wiped right after parsing, before any check can return early.
  wipe_text(*text);
  if (!meta.is_object()) return std::nullopt;
  FileMeta found;
  // A missing or non-string field leaves an empty string, and content_type then falls back to its
  // generic type.
  if (auto name = meta.find("name"); name != meta.end() && name->is_string()) found.name = *name;
  if (auto mime = meta.find("mime"); mime != meta.end() && mime->is_string()) found.mime = *mime;
  wipe_strings(meta);
  return found;
}

}  // namespace talvoris::files
