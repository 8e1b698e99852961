// db_all's work in the core: 10,000 rows of 10 columns read through the
// store, beside the floor of stepping the same rows with SQLite alone and
// touching every value. The difference is the statement cache, binding and
// the conversion of every row into a JSON object.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "store/database.h"
#include "store/store_testing.h"
#include "testing/temp_folder.h"

namespace {

using namespace talvoris;

constexpr int kRows = 10000;
constexpr const char* kSelect = "SELECT * FROM sessions";
// The key of counting_key(0), for the bare connection.
constexpr const char* kKeyStatement =
    "PRAGMA key = \"x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f'\";";

// A database with rows shaped like the practice's: ids, dates, counts,
// amounts, short texts and some NULLs.
struct SessionTable {
  SessionTable() {
    auto database = store::Database::open(file, store::testing::counting_key(0));
    if (!database) std::abort();
    auto filled = database->exec(
        "CREATE TABLE sessions(id TEXT PRIMARY KEY, client_id TEXT, starts_at TEXT, minutes "
        "INTEGER, price_cents INTEGER, paid INTEGER, rate REAL, place TEXT, note TEXT, "
        "deleted_at TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO sessions SELECT printf('01J%023d', i), printf('01K%023d', i % 97), "
        "printf('2026-%02d-%02dT%02d:00', i % 12 + 1, i % 28 + 1, 8 + i % 10), 50, 6000 + i, "
        "i % 2, i / 7.0, 'Bratislava, Obchodná 12', 'Pokračovanie podľa plánu č. ' || i, "
        "CASE WHEN i % 10 = 0 THEN '2026-12-01' END FROM n;");
    if (!filled) std::abort();
  }

  testing::TempFolder folder;
  std::filesystem::path file = folder.path() / "talvoris.db";
};

const SessionTable& session_table() {
  static const SessionTable table;
  return table;
}

void BM_AllThroughStore(benchmark::State& state) {
  auto database = store::Database::open(session_table().file, store::testing::counting_key(0));
  if (!database) {
    state.SkipWithError(database.error().message.c_str());
    return;
  }
  for (auto _ : state) {
    auto rows = database->all(kSelect, {});
    if (!rows || rows->size() != kRows) state.SkipWithError("wrong result");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AllThroughStore)->Unit(benchmark::kMillisecond);

// The same rows written as the answer text the page receives: what JSON
// encoding adds on the page's side of db_all.
void BM_AllAsAnswerText(benchmark::State& state) {
  auto database = store::Database::open(session_table().file, store::testing::counting_key(0));
  auto rows = database ? database->all(kSelect, {}) : Result<Json>(database.error());
  if (!rows) {
    state.SkipWithError(rows.error().message.c_str());
    return;
  }
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = to_line_exactly(*rows);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_AllAsAnswerText)->Unit(benchmark::kMillisecond);

void BM_StepFloor(benchmark::State& state) {
  sqlite3* connection = nullptr;
  sqlite3_open_v2(session_table().file.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(connection, kKeyStatement, nullptr, nullptr, nullptr);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection, kSelect, -1, &statement, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(connection));
    sqlite3_close(connection);
    return;
  }
  for (auto _ : state) {
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < 10; ++column) {
        switch (sqlite3_column_type(statement, column)) {
          case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, column));
            break;
          case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(statement, column));
            break;
          case SQLITE_TEXT:
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            break;
          default:
            break;
        }
      }
      ++rows;
    }
    sqlite3_reset(statement);
    if (rows != kRows) state.SkipWithError("wrong result");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  sqlite3_finalize(statement);
  sqlite3_close(connection);
}
BENCHMARK(BM_StepFloor)->Unit(benchmark::kMillisecond);

}  // namespace
