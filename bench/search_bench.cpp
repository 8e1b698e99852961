// notes_search over 10,000 sealed notes of about 5 KB for 500 clients, with a
// query of two terms, beside the floor measured in the same run: one loop
// that reads the same rows, opens each (client keys unwrapped once) and runs
// memmem over the opened text. The command adds folding, matching both
// terms, excerpts, the other row sets and the JSON answer, and spreads the
// opening over the processors.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "encoding/base64.h"
#include "keyfile/key_file_folder.h"
#include "keyfile/key_hierarchy.h"
#include "sealing/client_key.h"
#include "sealing/record_address.h"
#include "sealing/record_seal.h"
#include "search/testing/search_tables.h"
#include "testing/test_core.h"

namespace {

using namespace talvoris;

constexpr std::string_view kPassword = "heslo na meranie 1";
constexpr int kClients = 500;
constexpr int kNotes = 10000;
constexpr std::size_t kNoteBytes = 5000;
constexpr std::string_view kQuery = "panik strach";
// The columns come back as id, client_id, key_wrapped, kind and sealed, which the floor reads by
// position 0 to 4.
constexpr std::string_view kNotesSql =
    "SELECT n.id, n.client_id, c.key_wrapped, n.kind, n.sealed FROM notes n JOIN clients c ON "
    "c.id = n.client_id";

// A note's worth of Slovak session text; one note in 25 mentions both terms.
std::string note_text(std::mt19937& random, int note) {
  static const std::vector<std::string_view> words = {
      "klientka", "uvádza", "že", "sa", "cíti", "unavená", "spánok", "je", "prerušovaný",
      "rozprávali", "sme", "o", "vzťahu", "s", "matkou", "ťažkosti", "v", "práci", "úzkosť",
      "pri", "odchode", "z", "domu", "dohodli", "ďalšie", "stretnutie", "domáca", "úloha",
      "dýchanie", "nálada", "stabilná", "Žiadne", "riziko", "sebapoškodenia", "pokračujeme"};
  std::string text;
  // Notes 0, 25, 50 … 9975, 400 in all, open with a sentence carrying both terms, in accented and
  // capitalised form.
  if (note % 25 == 0) text = "Opakovaný Pánik v obchode, strach z davu. ";
  // Words are appended until the text reaches 5000 bytes, so each note ends a little past it;
  // about one word in 12 closes a sentence.
  while (text.size() < kNoteBytes) {
    text += words[random() % words.size()];
    text += random() % 12 == 0 ? ". " : " ";
  }
  return text;
}

// The shape db_run takes: the SQL and its positional parameters.
Json sql_args(std::string_view sql, Json params = Json::array()) {
  Json args = Json::object();
  args["sql"] = sql;
  args["params"] = std::move(params);
  return args;
}

// The practice, filled once for all benchmarks.
struct Practice {
  Practice() {
    Json create = Json::object();
    create["password"] = kPassword;
    create["secret"] = base64_encode(std::vector<std::uint8_t>(16, 7));
    core.call("vault_create", create);
    core.call("db_exec", Json{{"sql", search::testing::kSearchTables}});

    // A fixed seed, so every run builds the same notes.
    std::mt19937 random(7);
    std::vector<std::string> keys;
    // All 10,500 inserts go into one transaction between BEGIN and COMMIT.
    core.call("db_exec", Json{{"sql", "BEGIN"}});
    for (int c = 0; c < kClients; ++c) {
      std::string id = "C" + std::to_string(c);
      // keys and clients stay index-aligned: keys[c] is the wrapped key of clients[c].
      keys.push_back(std::get<Json>(core.call("client_key_new", Json{{"clientId", id}})));
      clients.push_back(id);
      core.call("db_run", sql_args("INSERT INTO clients (id, first_name, last_name, created_at, "
                                   "key_wrapped) VALUES (?, 'Jana', 'Nováková', "
                                   "'2025-01-01T08:00', ?)",
                                   {id, keys.back()}));
    }
    for (int n = 0; n < kNotes; ++n) {
      // Notes go round the clients, 20 each: note 1234 belongs to C234.
      int c = n % kClients;
      std::string id = "N" + std::to_string(n);
      Json seal = Json{{"clientId", clients[c]}, {"wrappedKey", keys[c]}, {"kind", "note"},
                       {"recordId", id}, {"text", note_text(random, n)}};
      // The record id and kind sealed here are what the floor later passes to record_label, with
      // the client id, to open the same row.
      std::string sealed = std::get<Json>(core.call("record_seal", seal));
      char date[11];
      // n = 13 gives "2025-02-14"; ten characters and the terminator fill the 11-byte buffer.
      std::snprintf(date, sizeof date, "2025-%02d-%02d", n % 12 + 1, n % 28 + 1);
      core.call("db_run", sql_args("INSERT INTO notes (id, client_id, kind, date, sealed) "
                                   "VALUES (?, ?, 'note', ?, ?)",
                                   {id, clients[c], date, sealed}));
    }
    core.call("db_exec", Json{{"sql", "COMMIT"}});
  }

  testing::TestCore core;
  std::vector<std::string> clients;
};

// Built on the first call and then shared, so the filling runs once, before either benchmark's
// timed loop.
Practice& practice() {
  static Practice filled;
  return filled;
}

void BM_NotesSearch(benchmark::State& state) {
  Practice& p = practice();
  Json args = Json::object();
  // The query names all 500 clients.
  args["query"] = Json{{"text", kQuery}, {"clients", p.clients}};
  std::size_t total = 0;
  for (auto _ : state) {
    Outcome outcome = p.core.call("notes_search", args);
    auto* result = std::get_if<Json>(&outcome);
    if (result == nullptr) {
      state.SkipWithError("search failed");
      return;
    }
    // The total from the last turn is reported as the hits counter.
    total = (*result)["total"].get<std::size_t>();
  }
  state.counters["hits"] = static_cast<double>(total);
  // Items per run: iterations × 10,000 notes.
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_NotesSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAndMemmemFloor(benchmark::State& state) {
  Practice& p = practice();
  platform::SystemFileSystem files;
  // Opens the database apart from the core, the same way down: the key file, the master key from
  // the password, then the database key.
  auto key_file = keyfile::load_key_file(files, p.core.data_folder());
  auto master_key = keyfile::open_by_password(**key_file, kPassword);
  auto database_key = keyfile::database_key(**key_file, *master_key);
  auto database = store::Database::open(p.core.data_folder() / "talvoris.db", *database_key);
  if (!database) {
    state.SkipWithError(database.error().message.c_str());
    return;
  }
  constexpr std::string_view kTerm = "panik";
  std::size_t found = 0;
  for (auto _ : state) {
    // The key cache starts empty each turn, so every turn unwraps each client's key once, 500
    // unwraps in all.
    std::map<std::string, sealing::ClientKey, std::less<>> keys;
    found = 0;
    auto read = database->read_text_rows(kNotesSql, [&](store::Database::TextRow row) {
      auto key = keys.find(row[1]);
      if (key == keys.end()) {
        key = keys.emplace(std::string(row[1]),
                           std::move(*sealing::unwrap_client_key(*master_key, row[1], row[2])))
                  .first;
      }
      // The label is built from kind, client id and record id, in that order.
      auto label = sealing::record_label({row[3], row[1], row[0]});
      auto opened = sealing::open_record_bytes(key->second, *label, row[4]);
      // A row that fails to open is skipped without being counted.
      if (!opened) return;
      // memmem compares raw bytes, without the folding the command applies to the text.
      if (memmem(opened->data(), opened->size(), kTerm.data(), kTerm.size()) != nullptr) ++found;
    });
    if (!read) state.SkipWithError(read.error().message.c_str());
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_OpenAndMemmemFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
