/*
 * Gives file tests a practice with an unlocked vault and the store's tables, plus helpers that
 * drive the program through core.call as the user interface would. SetUp creates the vault and
 * runs kSchema before any helper is used. store() imports bytes with files_import_bytes, and
 * keep_row writes the files row that the readers look up, with the meta sealed under the kind and
 * id that open_meta uses. ok() records a failure for any code other than "ok" and still returns
 * whatever result came back.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "encoding/base64.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris::files::testing_support {

using talvoris::testing::args;
using talvoris::testing::code_of;
using talvoris::testing::message_of;

// The tables the store reads, as the schema has them.
inline constexpr std::string_view kSchema = R"(
  CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
  CREATE TABLE clients (id TEXT PRIMARY KEY, key_wrapped TEXT NOT NULL);
  CREATE TABLE old_keys (owner_table TEXT NOT NULL, owner_id TEXT NOT NULL, gen INTEGER NOT NULL,
                         key_wrapped TEXT NOT NULL, wrap_gen INTEGER NOT NULL,
                         PRIMARY KEY (owner_id, gen));
  CREATE TABLE files (id TEXT PRIMARY KEY, client_id TEXT REFERENCES clients(id),
                      size INTEGER NOT NULL, chunks TEXT NOT NULL, fingerprint TEXT NOT NULL,
                      meta_sealed TEXT NOT NULL, key_gen INTEGER NOT NULL DEFAULT 0);
)";

// Example: with seed 0, byte 1 is 131 >> 3 = 16, and with seed 9, byte 0 is 9 >> 3 = 1. The cast
// keeps the low 8 bits, so different seeds give different contents at the same offsets.
inline std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed = 0) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + seed) >> 3);
  return bytes;
}

// A practice with an unlocked vault, an open database and the store's tables.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT ends SetUp at the first failure, so no test body runs against a half-built practice.
    Outcome created = core.call(
        "vault_create", args({{"password", "správne heslo 1"},
                              {"secret", base64_encode(std::vector<std::uint8_t>(16, 7))}}));
    ASSERT_EQ(code_of(created), "ok") << message_of(created);
    ASSERT_EQ(code_of(core.call("db_exec", args({{"sql", kSchema}}))), "ok");
  }

  // A failing command adds a test failure naming the command but still returns. The result is null
  // when the outcome holds no Json.
  Json ok(std::string name, Json arguments = Json::object()) {
    Outcome outcome = core.call(name, std::move(arguments));
    EXPECT_EQ(code_of(outcome), "ok") << name << ": " << message_of(outcome);
    auto* result = std::get_if<Json>(&outcome);
    return result ? *result : Json();
  }

  std::string add_client(const std::string& id) {
    // client_key_new returns a wrapped key, which is stored in clients where wrapped_owner_key
    // finds it for generation 0.
    std::string wrapped = ok("client_key_new", args({{"clientId", id}}));
    ok("db_run", args({{"sql", "INSERT INTO clients (id, key_wrapped) VALUES (?, ?)"},
                       {"params", Json::array({id, wrapped})}}));
    return wrapped;
  }

  std::filesystem::path write_file(const std::filesystem::path& relative,
                                   const std::vector<std::uint8_t>& bytes) {
    // The file is placed under core.home(), and its parent folders are created first.
    std::filesystem::path file = core.home() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

  // Picks the path in the (preset) dialog, as the user would.
  void pick(const std::filesystem::path& file) {
    // The dialog's answer is preset before files_pick runs, so the command receives exactly this
    // path.
    core.dialogs().answer_open({file});
    ok("files_pick", args({{"exts", nullptr}}));
  }

  Outcome import(const std::filesystem::path& file, const std::string& owner,
                 const std::string& file_id) {
    // Returns the raw Outcome without ok(), so tests can check refusals.
    return core.call("files_import",
                     args({{"path", file.string()}, {"ownerId", owner}, {"fileId", file_id}}));
  }

  // Imports bytes and keeps the row as the user interface would, with its
  // sealed meta.
  Json store(const std::string& owner, const std::string& file_id,
             const std::vector<std::uint8_t>& bytes, const std::string& name = "sken.pdf",
             const std::string& mime = "application/pdf") {
    Json result = ok("files_import_bytes", args({{"ownerId", owner},
                                                 {"fileId", file_id},
                                                 {"name", name},
                                                 {"mime", mime},
                                                 {"data", base64_encode(bytes)}}));
    // The files row is written from the import's result: its size, chunk list and fingerprint.
    keep_row(owner, file_id, result, name, mime);
    return result;
  }

  void keep_row(const std::string& owner, const std::string& file_id, const Json& result,
                const std::string& name, const std::string& mime) {
    std::string wrapped = owner_key(owner);
    // The meta JSON has exactly the two fields open_meta reads.
    std::string meta = Json{{"name", name}, {"mime", mime}}.dump();
    // The meta is sealed as kind "attachment" under file_id + "-m", the same context open_meta
    // opens with.
    std::string sealed = ok("record_seal", args({{"clientId", owner},
                                                 {"wrappedKey", wrapped},
                                                 {"kind", "attachment"},
                                                 {"recordId", file_id + "-m"},
                                                 {"text", meta}}));
    // The practice owner is stored as a null client_id, which the record queries read back as
    // "practice".
    Json client = owner == "practice" ? Json() : Json(owner);
    // The chunk list is dumped to text because chunk_list only accepts a string holding a JSON
    // array. key_gen is left at its default of 0.
    ok("db_run", args({{"sql",
                        "INSERT INTO files (id, client_id, size, chunks, fingerprint, meta_sealed) "
                        "VALUES (?, ?, ?, ?, ?, ?)"},
                       {"params", Json::array({file_id, client, result["size"],
                                               result["chunks"].dump(), result["fingerprint"],
                                               sealed})}}));
  }

  std::string owner_key(const std::string& owner) {
    Json rows = ok("db_all", args({{"sql", "SELECT key_wrapped AS w FROM clients WHERE id = ?"},
                                   {"params", Json::array({owner})}}));
    // Returns an empty string when the owner has no clients row.
    return rows.empty() ? "" : rows[0]["w"].get<std::string>();
  }

  void set_row(const std::string& sql, Json params) {
    ok("db_run", args({{"sql", sql}, {"params", std::move(params)}}));
  }

  std::filesystem::path store_folder() const {
    // Chunk files live in the "subory" folder under the data folder.
    return core.data_folder() / "subory";
  }

  std::filesystem::path chunk_file(const std::string& name) const {
    // A chunk's file is its name plus ".ksc", which lets tests damage one chunk directly.
    return store_folder() / (name + ".ksc");
  }

  talvoris::testing::TestCore core;
};

}  // namespace talvoris::files::testing_support
