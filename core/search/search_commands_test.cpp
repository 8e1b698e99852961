/*
 * Drives notes_search end to end through a test core: each test creates a vault, builds the search
 * tables, seals records under per-client keys, and then checks which hits come back, in what order
 * and with what counts. The fixture helpers use the same commands as the application
 * (client_key_new, record_seal, db_run), so every stored row is really sealed and must be opened
 * by the search. keys_ remembers each client's wrapped key so that later notes, versions and
 * attachments of that client are sealed with it. A client must therefore be added before anything
 * that belongs to it.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "encoding/base64.h"
#include "search/testing/search_tables.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris {
namespace {

using testing::args;
using testing::code_of;
using testing::message_of;

// Used both to create the vault and to unlock it again in NeedsAnUnlockedVault.
constexpr std::string_view kPassword = "správne heslo 1";

using search::testing::kSearchTables;

class NotesSearchTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh vault and the search tables. A failure here stops the test,
  // because nothing later could be sealed.
  void SetUp() override {
    ASSERT_EQ(code_of(core.call("vault_create",
                                args({{"password", kPassword},
                                      {"secret", base64_encode(std::vector<std::uint8_t>(16, 7))}}))),
              "ok");
    ASSERT_EQ(code_of(core.call("db_exec", args({{"sql", kSearchTables}}))), "ok");
  }

  // Expects success but still returns an empty Json on failure, so a test goes on to report its
  // own mismatches instead of failing on the variant access.
  Json ok(Outcome outcome) {
    EXPECT_EQ(code_of(outcome), "ok") << message_of(outcome);
    auto* result = std::get_if<Json>(&outcome);
    return result ? *result : Json();
  }

  void run(std::string_view sql, Json params) {
    ok(core.call("db_run", args({{"sql", sql}, {"params", std::move(params)}})));
  }

  // Only returns the new wrapped key; storing it in keys_ is up to the caller.
  std::string new_key(std::string_view client) {
    return ok(core.call("client_key_new", args({{"clientId", client}}))).get<std::string>();
  }

  std::string seal(std::string_view client, std::string_view wrapped, std::string_view kind,
                   std::string_view record, std::string_view text) {
    return ok(core.call("record_seal", args({{"clientId", client},
                                             {"wrappedKey", wrapped},
                                             {"kind", kind},
                                             {"recordId", record},
                                             {"text", text}})))
        .get<std::string>();
  }

  std::string add_client(std::string_view id, std::string_view first, std::string_view last,
                         std::string_view created_at = "2026-01-02T09:00") {
    std::string key = new_key(id);
    run("INSERT INTO clients (id, first_name, last_name, created_at, key_wrapped) "
        "VALUES (?, ?, ?, ?, ?)",
        {id, first, last, created_at, key});
    keys_[std::string(id)] = key;
    return key;
  }

  // Seals the text with the client's current key, bound to this kind and id, so it opens only as
  // this record; the default kind is the plain note.
  void add_note(std::string_view client, std::string_view id, std::string_view date,
                std::string_view text, std::string_view kind = "note") {
    run("INSERT INTO notes (id, client_id, kind, date, sealed) VALUES (?, ?, ?, ?, ?)",
        {id, client, kind, date, seal(client, keys_[std::string(client)], kind, id, text)});
  }

  // A version row gets its own id (the note id, then -v and the number) but is sealed under the
  // note's kind, which is read back from notes, so the note must already exist.
  void add_version(std::string_view client, std::string_view note, int version,
                   std::string_view date, std::string_view opened) {
    std::string id = std::string(note) + "-v" + std::to_string(version);
    auto kind = ok(core.call("db_all", args({{"sql", "SELECT kind FROM notes WHERE id = ?"},
                                             {"params", {note}}})))[0]["kind"]
                    .get<std::string>();
    run("INSERT INTO note_versions (id, note_id, client_id, version, date, sealed) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {id, note, client, version, date, seal(client, keys_[std::string(client)], kind, id, opened)});
  }

  // The metadata is a JSON object sealed under the record id plus -m; `table` picks files or
  // attachments, which share these columns.
  void add_attachment(std::string_view table, std::string_view client, std::string_view id,
                      std::string_view created_at, std::string_view name) {
    std::string meta = Json{{"name", name}, {"type", "application/pdf"}}.dump();
    std::string sealed = seal(client, keys_[std::string(client)], "attachment",
                              std::string(id) + "-m", meta);
    run("INSERT INTO " + std::string(table) +
            " (id, client_id, meta_sealed, created_at) VALUES (?, ?, ?, ?)",
        {id, client, sealed, created_at});
  }

  Outcome search(Json query) { return core.call("notes_search", args({{"query", std::move(query)}})); }

  Json found(Json query) { return ok(search(std::move(query))); }

  // The minimal query: the text plus the client list, which read_query requires.
  static Json query(std::string_view text, std::vector<std::string> clients) {
    return Json{{"text", text}, {"clients", clients}};
  }

  // The hits as "source id" lines, in order.
  static std::vector<std::string> listed(const Json& result) {
    std::vector<std::string> lines;
    for (const Json& hit : result["hits"]) {
      lines.push_back(hit["source"].get<std::string>() + " " + hit["id"].get<std::string>());
    }
    return lines;
  }

  testing::TestCore core;
  std::map<std::string, std::string> keys_;
};

// One hit counts both occurrences. The parts split the original text around each match with case
// and accents kept, and found is the first match's text. indexed counts every row read, the client
// row included, before any filtering or opening.
TEST_F(NotesSearchTest, FindsEveryOccurrenceIgnoringCaseAndAccentsAndMarksThem) {
  add_client("C1", "Jana", "Nová");
  add_note("C1", "N1", "2026-03-01", "Pánik pri vstupe … potom PANIKA v noci.");
  Json result = found(query("panik", {"C1"}));
  ASSERT_EQ(result["hits"].size(), 1u);
  const Json& hit = result["hits"][0];
  EXPECT_EQ(hit.dump(),
            R"({"id":"N1","client_id":"C1","kind":"note","date":"2026-03-01","source":"note",)"
            R"("version":0,"count":2,"parts":[{"text":"Pánik","mark":true},)"
            R"({"text":" pri vstupe … potom ","mark":false},{"text":"PANIK","mark":true},)"
            R"({"text":"A v noci.","mark":false}],"found":"Pánik"})");
  EXPECT_EQ(result["total"], 1);
  EXPECT_EQ(result["truncated"], false);
  EXPECT_EQ(result["indexed"], 2) << "the note and the client";
}

// Hits are ordered newest first, so limit 1 keeps the latest note while total still counts all
// three. The loop traces limit_of: 0 and -5 become 1, 2 stays 2, 5000 is cut to the maximum (more
// than three hits), and null means the default.
TEST_F(NotesSearchTest, ReturnsTheNewestUpToTheLimitWithTheTotal) {
  add_client("C1", "Jana", "Nová");
  add_note("C1", "N1", "2026-01-10", "strach");
  add_note("C1", "N2", "2026-03-10", "strach");
  add_note("C1", "N3", "2026-02-10", "strach");
  Json limited = query("strach", {"C1"});
  limited["limit"] = 1;
  Json result = found(limited);
  EXPECT_EQ(listed(result), std::vector<std::string>{"note N2"});
  EXPECT_EQ(result["total"], 3);
  EXPECT_EQ(result["truncated"], true);

  struct Case {
    Json limit;
    std::size_t hits;
  };
  for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{2, 2}, Case{5000, 3}, Case{nullptr, 3}}) {
    Json q = query("strach", {"C1"});
    q["limit"] = c.limit;
    EXPECT_EQ(found(q)["hits"].size(), c.hits) << c.limit;
  }
}

// An empty client list searches nobody but still reads every row: indexed is 4 for two clients and
// two notes. A missing client list, or null, is refused with the fixed message instead of being
// taken as all clients.
TEST_F(NotesSearchTest, SearchesOnlyTheClientsItIsGiven) {
  add_client("C1", "Jana", "Nová");
  add_client("C2", "Eva", "Stará");
  add_note("C1", "N1", "2026-03-01", "strach");
  add_note("C2", "N2", "2026-03-01", "strach");

  EXPECT_EQ(listed(found(query("strach", {"C2"}))), std::vector<std::string>{"note N2"});
  Json none = found(query("strach", {}));
  EXPECT_EQ(none["total"], 0);
  EXPECT_EQ(none["indexed"], 4);

  Outcome without = search(Json{{"text", "strach"}});
  EXPECT_EQ(code_of(without), "other");
  EXPECT_EQ(message_of(without), "Vyhľadávanie potrebuje zoznam klientov.");
  EXPECT_EQ(code_of(search(Json{{"text", "strach"}, {"clients", nullptr}})), "other");
}

// A version hit carries the note's id together with its own number and date, and its text ends
// with the reason line. Both versions match the second query, and version 2, the later-dated one,
// comes first.
TEST_F(NotesSearchTest, FindsOlderVersionsWithTheirNumberAndReason) {
  add_client("C1", "Jana", "Nová");
  add_note("C1", "N1", "2026-03-01", "Nové znenie.");
  add_version("C1", "N1", 1, "2026-02-01", R"({"text":"Prvé znenie o tme.","reason":"preklep v mene"})");
  add_version("C1", "N1", 2, "2026-02-15", R"({"text":"Druhé znenie o tme.","reason":""})");

  Json result = found(query("preklep", {"C1"}));
  ASSERT_EQ(result["hits"].size(), 1u);
  const Json& hit = result["hits"][0];
  EXPECT_EQ(hit["source"], "version");
  EXPECT_EQ(hit["id"], "N1") << "a version is the note's";
  EXPECT_EQ(hit["version"], 1);
  EXPECT_EQ(hit["date"], "2026-02-01");
  std::string text;
  for (const Json& part : hit["parts"]) text += part["text"].get<std::string>();
  EXPECT_EQ(text, "Prvé znenie o tme.\n\nDôvod opravy: preklep v mene");

  Json both = found(query("tme", {"C1"}));
  EXPECT_EQ(both["total"], 2);
  EXPECT_EQ(both["hits"][0]["version"], 2);
}

// A note of generation 1 opens only through an old_keys row for that generation whose wrap_gen is
// 0. Once wrap_gen changes, key_of yields null, SQL drops the row before it is counted, and
// indexed falls from 3 to 2. Deleting the old key has the same effect.
TEST_F(NotesSearchTest, FindsNotesOfAnOldGenerationOnlyWhileItsKeyIsThere) {
  add_client("C1", "Jana", "Nová");
  // The client's key before a start over, kept as generation 1.
  std::string old_key = new_key("C1");
  run("INSERT INTO notes (id, client_id, kind, date, sealed, key_gen) VALUES (?, ?, ?, ?, ?, 1)",
      {"N1", "C1", "note", "2025-12-01", seal("C1", old_key, "note", "N1", "stará úzkosť")});
  run("INSERT INTO old_keys VALUES ('clients', 'C1', 1, ?, 0)", {old_key});
  add_note("C1", "N2", "2026-03-01", "nová úzkosť");

  Json result = found(query("uzkost", {"C1"}));
  EXPECT_EQ(listed(result), (std::vector<std::string>{"note N2", "note N1"}));
  EXPECT_EQ(result["indexed"], 3);

  // Archived under a generation whose password is not given: as forgotten.
  run("UPDATE old_keys SET wrap_gen = 2", Json::array());
  result = found(query("uzkost", {"C1"}));
  EXPECT_EQ(listed(result), std::vector<std::string>{"note N2"});
  EXPECT_EQ(result["indexed"], 2) << "a row without a usable key is not read";

  run("DELETE FROM old_keys", Json::array());
  EXPECT_EQ(listed(found(query("uzkost", {"C1"}))), std::vector<std::string>{"note N2"});
}

// Hits of equal date are ordered note, version, attachment, client, then by id, and a client's
// date is the day part of its created_at. A2 exists in both attachment tables but is read only
// from files, so it appears once.
TEST_F(NotesSearchTest, SortsByDateThenSourceThenId) {
  add_client("C1", "Jana", "Strachová", "2026-03-01T08:00");
  add_note("C1", "NB", "2026-03-01", "strach");
  add_note("C1", "NA", "2026-03-01", "strach");
  add_note("C1", "NC", "2026-02-01", "nič");
  add_version("C1", "NC", 1, "2026-03-01", R"({"text":"strach","reason":""})");
  add_attachment("files", "C1", "F1", "2026-03-01T10:00", "strach.pdf");
  add_attachment("attachments", "C1", "A1", "2026-04-01T10:00", "strach.jpg");
  // Kept in both tables: found once, from the file store.
  add_attachment("files", "C1", "A2", "2026-01-01T10:00", "strach-kopia.pdf");
  add_attachment("attachments", "C1", "A2", "2026-01-01T10:00", "strach-kopia.pdf");

  EXPECT_EQ(listed(found(query("strach", {"C1"}))),
            (std::vector<std::string>{"attachment A1", "note NA", "note NB", "version NC",
                                      "attachment F1", "client C1", "attachment A2"}));
}

// Filters are applied per row before anything is opened, so indexed stays 5 in every case. kinds
// never excludes the attachment or the client, the from and to bounds compare dates as strings and
// include both ends, and empty arrays filter nothing.
TEST_F(NotesSearchTest, FiltersBeforeOpening) {
  add_client("C1", "Jana", "Nová", "2026-01-15T08:00");
  add_note("C1", "N1", "2026-01-10", "strach", "note");
  add_note("C1", "N2", "2026-02-10", "strach", "anamnesis");
  add_version("C1", "N2", 1, "2026-02-01", R"({"text":"strach","reason":""})");
  add_attachment("files", "C1", "F1", "2026-03-01T10:00", "strach.pdf");
  run("UPDATE clients SET phone = 'strach 123'", Json::array());

  struct Case {
    std::string name;
    Json filters;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"all", Json::object(), {"attachment F1", "note N2", "version N2", "client C1", "note N1"}},
      {"kinds apply to notes and versions only",
       {{"kinds", {"anamnesis"}}},
       {"attachment F1", "note N2", "version N2", "client C1"}},
      {"sources", {{"sources", {"version", "client"}}}, {"version N2", "client C1"}},
      {"from and to, inclusive",
       {{"from", "2026-01-15"}, {"to", "2026-02-10"}},
       {"note N2", "version N2", "client C1"}},
      {"empty lists allow all", {{"kinds", Json::array()}, {"sources", Json::array()}},
       {"attachment F1", "note N2", "version N2", "client C1", "note N1"}},
  };
  for (const Case& c : cases) {
    Json q = query("strach", {"C1"});
    for (const auto& [name, value] : c.filters.items()) q[name] = value;
    Json result = found(q);
    EXPECT_EQ(listed(result), c.hits) << c.name;
    EXPECT_EQ(result["indexed"], 5) << c.name;
  }
}

// N3 carries N1's sealed bytes under another id and N4 holds plain text. Neither opens, so neither
// becomes a hit, and neither does the broken structured note N2. The client text joins its
// non-empty columns with single spaces, in column order.
TEST_F(NotesSearchTest, ReadsStructuredNotesClientsAndLeavesOutWhatDoesNotOpen) {
  add_client("C1", "Jana", "Nováková");
  run("UPDATE clients SET title_before = 'Mgr.', email = 'jana@example.sk', address = 'Hlavná 1'",
      Json::array());
  add_note("C1", "N1", "2026-03-01",
           R"({"format":"talvoris-zapis","v":1,"fields":[{"id":"a","label":"Zakázka klienta",)"
           R"("value":" spánok "}],"text":"voľný text"})");
  add_note("C1", "N2", "2026-03-01", R"({"format":"talvoris-zapis","text":"zakázka)");
  // Sealed for another record, and damaged: neither opens.
  run("INSERT INTO notes (id, client_id, kind, date, sealed) VALUES ('N3', 'C1', 'note', "
      "'2026-03-01', (SELECT sealed FROM notes WHERE id = 'N1'))",
      Json::array());
  run("INSERT INTO notes (id, client_id, kind, date, sealed) VALUES ('N4', 'C1', 'note', "
      "'2026-03-01', 'nie je to zapečatené')",
      Json::array());

  Json result = found(query("zakazka klienta", {"C1"}));
  EXPECT_EQ(listed(result), std::vector<std::string>{"note N1"});
  std::string text;
  for (const Json& part : result["hits"][0]["parts"]) text += part["text"].get<std::string>();
  EXPECT_EQ(text, "Zakázka klienta:\nspánok\n\nvoľný text");

  Json client = found(query("mgr novakova hlavna", {"C1"}));
  EXPECT_EQ(listed(client), std::vector<std::string>{"client C1"});
  EXPECT_EQ(client["hits"][0]["date"], "2026-01-02");
  text.clear();
  for (const Json& part : client["hits"][0]["parts"]) text += part["text"].get<std::string>();
  EXPECT_EQ(text, "Mgr. Jana Nováková jana@example.sk Hlavná 1");
}

// Text that yields no search terms, whether short words, empty or blank, finds nothing while every
// row is still indexed; a query whose terms appear nowhere likewise returns an empty list.
TEST_F(NotesSearchTest, QueriesWithoutTermsFindNothing) {
  add_client("C1", "A", "B");
  add_note("C1", "N1", "2026-03-01", "a b c");
  for (std::string text : {"a b", "", "   "}) {
    EXPECT_EQ(found(query(text, {"C1"})).dump(),
              R"({"hits":[],"total":0,"truncated":false,"indexed":2})")
        << text;
  }
  EXPECT_EQ(listed(found(query("strach tma", {"C1"}))), std::vector<std::string>{});
}

// A missing or non-object query argument is refused by the command table with a rejected code. A
// query object of the wrong shape is refused by read_query with other.
TEST_F(NotesSearchTest, RefusesMalformedQueries) {
  EXPECT_EQ(code_of(core.call("notes_search", Json::object())).rfind("rejected", 0), 0u);
  EXPECT_EQ(code_of(core.call("notes_search", args({{"query", "panik"}}))).rfind("rejected", 0), 0u);
  const Json malformed[] = {
      {{"text", 5}, {"clients", Json::array()}},
      {{"text", "x"}, {"clients", "C1"}},
      {{"text", "x"}, {"clients", {1}}},
      {{"text", "x"}, {"clients", Json::array()}, {"kinds", "note"}},
      {{"text", "x"}, {"clients", Json::array()}, {"from", 2026}},
      {{"text", "x"}, {"clients", Json::array()}, {"limit", 1.5}},
  };
  for (const Json& q : malformed) {
    Outcome outcome = search(q);
    EXPECT_EQ(code_of(outcome), "other") << q.dump();
  }
}

// Once locked, the search fails with locked; unlocking with the same password makes it work again.
TEST_F(NotesSearchTest, NeedsAnUnlockedVault) {
  add_client("C1", "Jana", "Nová");
  add_note("C1", "N1", "2026-03-01", "strach");
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  Outcome locked = search(query("strach", {"C1"}));
  EXPECT_EQ(code_of(locked), "locked");
  EXPECT_EQ(message_of(locked), "Záznamy sú zamknuté.");

  ASSERT_EQ(code_of(core.call("vault_unlock", args({{"password", kPassword}}))), "ok");
  EXPECT_EQ(found(query("strach", {"C1"}))["total"], 1);
}

// Six searches are queued on the worker pool and the vault is locked while they run. Each must
// either report all 40 notes or fail as locked or other, never return a partial total. A search
// sent after the lock returns locked.
TEST_F(NotesSearchTest, SearchesRunSideBySideWithLocking) {
  add_client("C1", "Jana", "Nová");
  for (int i = 0; i < 40; ++i) add_note("C1", "N" + std::to_string(i), "2026-03-01", "strach");
  // Sent one after the other, as the page sends them; they run on the pool.
  std::vector<std::promise<Outcome>> answers(6);
  std::vector<std::future<Outcome>> searches;
  for (auto& answer : answers) {
    searches.push_back(answer.get_future());
    Call call;
    call.name = "notes_search";
    call.args = args({{"query", query("strach", {"C1"})}});
    core.dispatcher().dispatch(std::move(call),
                               [&answer](Outcome outcome) { answer.set_value(std::move(outcome)); });
  }
  EXPECT_EQ(code_of(core.call("vault_lock")), "ok");
  for (auto& running : searches) {
    Outcome outcome = running.get();
    std::string code = code_of(outcome);
    // Each search either finished with every note or found the vault locked.
    if (code == "ok") {
      EXPECT_EQ(std::get<Json>(outcome)["total"], 40);
    } else {
      EXPECT_TRUE(code == "locked" || code == "other") << code << " " << message_of(outcome);
    }
  }
  EXPECT_EQ(code_of(search(query("strach", {"C1"}))), "locked");
}

}  // namespace
}  // namespace talvoris
