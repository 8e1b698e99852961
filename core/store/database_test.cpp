/*
 * Tests Database against real encrypted files in a temporary folder. Before each test the fixture
 * opens a fresh keyed database holding one table t(id, a, b). The helpers exec, rows and column_a
 * check that each call succeeds and hand back its JSON, so a test body only states the statements
 * and the expected rows. The tests cover keying and encryption on disk, the mapping of JSON
 * parameters and result values, the one-statement and changed-row rules of run and all, undoing a
 * changing statement whose rows cannot be returned, rollback of failed batches, compaction and
 * checkpoints, and cached statements. Some tests open a second connection to the same file, either
 * to hold a read open or to check a copy of the file.
 */
#include "store/database.h"

#include <gtest/gtest.h>

#include <optional>

#include "store/store_testing.h"
#include "testing/temp_folder.h"

namespace talvoris::store {
namespace {

using testing::counting_key;
using testing::file_contents;
using Params = Json::array_t;

// run gives this same error for a plain SELECT and for a changing statement with RETURNING.
const Error kReturnsRows{"sql", "Execute returned results - did you mean to call query?"};

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file does not exist yet, so open creates it and keys it with key_.
    auto opened = Database::open(file_, key_);
    ASSERT_TRUE(opened) << opened.error().message;
    // database_ is optional so that a test can reset it and close the connection before it
    // inspects the file on disk.
    database_.emplace(std::move(*opened));
    exec("CREATE TABLE t(id INTEGER PRIMARY KEY, a, b)");
  }

  Database& db() { return *database_; }

  void exec(std::string_view sql) {
    auto done = db().exec(sql);
    ASSERT_TRUE(done) << sql << ": " << done.error().message;
  }

  // Uses EXPECT rather than ASSERT so that it can return a value. On failure it returns a null
  // Json, so the caller's comparison fails as well.
  Json rows(std::string_view sql, const Params& params = {}) {
    auto result = db().all(sql, params);
    EXPECT_TRUE(result) << sql << ": " << result.error().message;
    return result ? *result : Json();
  }

  // Ordering by id shows both the stored values and the order they were inserted in. An empty
  // table gives [].
  Json column_a() { return rows("SELECT a FROM t ORDER BY id"); }

  talvoris::testing::TempFolder temp_;
  std::filesystem::path file_ = temp_.path() / "t.db";
  crypto::DatabaseKey key_ = counting_key();
  std::optional<Database> database_;
};

// --- opening and keying --------------------------------------------------

TEST_F(DatabaseTest, FileIsEncryptedOnDisk) {
  exec("INSERT INTO t(a) VALUES ('Ľubica Nováková, sedenie 12')");
  // Closes the connection before the raw bytes are read, so the file is checked as it stands once
  // closed.
  database_.reset();

  std::string contents = file_contents(file_);
  // At least one 4096-byte page, so the header check below reads real content.
  ASSERT_GE(contents.size(), 4096u);
  EXPECT_NE(contents.substr(0, 15), "SQLite format 3");
  EXPECT_EQ(contents.find("Nov"), std::string::npos);
}

TEST_F(DatabaseTest, ConnectionEnforcesForeignKeysAndUsesTheLog) {
  // One row whose column is named journal_mode shows that the connection settings took effect.
  EXPECT_EQ(rows("PRAGMA journal_mode"), Json::parse(R"([{"journal_mode":"wal"}])"));
  exec("CREATE TABLE child(parent INTEGER REFERENCES t(id))");
  // No row of t has id 99, so the insert breaks the reference only because foreign keys are
  // switched on.
  auto orphan = db().run("INSERT INTO child VALUES (99)", {});
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error(), (Error{"sql", "FOREIGN KEY constraint failed"}));
}

TEST(DatabaseOpen, KeyThatDoesNotOpenTheFileGivesDbKey) {
  const Error wrong_key{"db-key", "Wrong database key, or the file is not this encrypted database."};
  talvoris::testing::TempFolder temp;
  auto ours = temp.path() / "ours.db";
  {
    // The file is created under counting_key(0). Every open in the loop below uses
    // counting_key(1), which the test expects to fail on it.
    auto created = Database::open(ours, counting_key(0));
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->exec("CREATE TABLE t(a)"));
  }
  // There are three files the second key cannot open: one encrypted under another key, a bare
  // plain-SQLite header padded to one page, and two pages of a single repeated byte. All three
  // must give the same db-key error.
  std::string plain_sqlite_header("SQLite format 3\0", 16);
  plain_sqlite_header += std::string(4096 - 16, '\0');
  testing::write_file(temp.path() / "plain.db", plain_sqlite_header);
  testing::write_file(temp.path() / "noise.db", std::string(8192, '\x5a'));

  for (const char* name : {"ours.db", "plain.db", "noise.db"}) {
    auto opened = Database::open(temp.path() / name, counting_key(1));
    ASSERT_FALSE(opened) << name;
    EXPECT_EQ(opened.error(), wrong_key) << name;
  }
  // The right key still opens the first file, so the failed opens left it intact.
  EXPECT_TRUE(Database::open(ours, counting_key(0)));
}

// --- values in and out ---------------------------------------------------

TEST_F(DatabaseTest, JsonParametersBindAsTheirSqlTypes) {
  struct Case {
    Json param;
    Json stored;
    const char* type;
  };
  // Booleans become integers 1 and 0. Both ends of the 64-bit integer range stay integers, but one
  // past the top becomes a real. A JSON 1e3 stays a real, which the is_number_float check tells
  // apart from 1000.
  const Case cases[] = {
      {nullptr, nullptr, "null"},
      {true, 1, "integer"},
      {false, 0, "integer"},
      {Json::parse("-9223372036854775808"), Json::parse("-9223372036854775808"), "integer"},
      {Json::parse("9223372036854775807"), Json::parse("9223372036854775807"), "integer"},
      {Json::parse("9223372036854775808"), 9223372036854775808.0, "real"},
      {Json::parse("2.5"), 2.5, "real"},
      {Json::parse("1e3"), 1000.0, "real"},
      {"žltý kôň", "žltý kôň", "text"},
      {"", "", "text"},
  };
  for (const Case& c : cases) {
    // ?1 appears twice, so the value and its typeof both come from the one parameter.
    Json result = rows("SELECT ?1 AS v, typeof(?1) AS t", {c.param});
    ASSERT_EQ(result.size(), 1u) << c.param.dump();
    EXPECT_EQ(result[0]["v"], c.stored) << c.param.dump();
    EXPECT_EQ(result[0]["v"].is_number_float(), c.stored.is_number_float()) << c.param.dump();
    EXPECT_EQ(result[0]["t"], c.type) << c.param.dump();
  }
}

TEST_F(DatabaseTest, ArrayOrObjectParameterFailsWithItsJsonAndRunsNothing) {
  struct Case {
    const char* param;
    const char* message;
  };
  const Case cases[] = {
      {R"([1, "a", null])", R"(Unsupported value type: [1,"a",null])"},
      {R"({"b": [true], "a": 1})", R"(Unsupported value type: {"b":[true],"a":1})"},
  };
  for (const Case& c : cases) {
    // The statement gets two parameters, as it needs, so the failure comes from the value itself.
    // The message shows the value as compact JSON with its keys in their original order.
    auto inserted = db().run("INSERT INTO t(a, b) VALUES (?, ?)", Params{1, Json::parse(c.param)});
    ASSERT_FALSE(inserted);
    EXPECT_EQ(inserted.error(), (Error{"sql", c.message}));
    auto selected = db().all("SELECT ?", Params{Json::parse(c.param)});
    ASSERT_FALSE(selected);
    EXPECT_EQ(selected.error(), (Error{"sql", c.message}));
  }
  // The failed inserts wrote nothing.
  EXPECT_EQ(column_a(), Json::array());
}

TEST_F(DatabaseTest, RowsKeepColumnOrderAndNames) {
  // When two columns share the name alfa, the later value 2 wins, but the key keeps the place of
  // its first appearance.
  Json result = rows("SELECT 3 AS zeta, 1 AS alfa, NULL AS \"stĺpec s medzerou\", 2 AS alfa");
  EXPECT_EQ(to_line(result), R"([{"zeta":3,"alfa":2,"stĺpec s medzerou":null}])");
  EXPECT_EQ(rows("SELECT a FROM t"), Json::array());
}

TEST_F(DatabaseTest, ValueWithoutJsonFormFailsTheWholeCall) {
  struct Case {
    const char* stored;
    const char* message;
  };
  const Case cases[] = {
      {"x'00ff'", "Unsupported value type: blob"},
      {"zeroblob(0)", "Unsupported value type: blob"},
      {"1e999", "Unsupported value type: inf"},
      {"-1e999", "Unsupported value type: -inf"},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM t");
    // The unconvertible value sits in the third row, after rows that convert. This shows that rows
    // already collected are dropped, not returned partially. 1e999 overflows to an infinity.
    exec("INSERT INTO t(a) VALUES (1), (NULL), (" + std::string(c.stored) + "), (4)");
    auto result = db().all("SELECT a FROM t ORDER BY id", {});
    ASSERT_FALSE(result) << c.stored;
    EXPECT_EQ(result.error(), (Error{"sql", c.message})) << c.stored;
  }
  // The failed read left no statement running: VACUUM needs none.
  EXPECT_TRUE(db().compact());
}

TEST_F(DatabaseTest, InvalidUtf8TextComesBackWithReplacementCharacters) {
  Json result = rows("SELECT CAST(x'41ff42e282' AS TEXT) AS v");
  // Each invalid byte sequence, including one cut short at the end, comes back as one replacement
  // character. Valid letters pass through unchanged.
  EXPECT_EQ(result[0]["v"], "A\xef\xbf\xbd" "B\xef\xbf\xbd");
}

// --- run -----------------------------------------------------------------

TEST_F(DatabaseTest, RunReturnsTheRowsThatStatementChanged) {
  // Three rows go in, so the count is 3. Next, a >= 2 matches the rows holding 2 and 3, so the
  // update reports 2.
  auto inserted = db().run("INSERT INTO t(a) VALUES (?), (?), (?)", Params{1, 2, 3});
  ASSERT_TRUE(inserted);
  EXPECT_EQ(*inserted, 3);
  auto updated = db().run("UPDATE t SET b = ? WHERE a >= ?", Params{"x", 2});
  ASSERT_TRUE(updated);
  EXPECT_EQ(*updated, 2);
  // SQLite keeps the count of the last INSERT/UPDATE/DELETE; a statement of
  // another kind changed nothing and must say so.
  auto created = db().run("CREATE TABLE u(v)", {});
  ASSERT_TRUE(created);
  EXPECT_EQ(*created, 0);
  // A SELECT changes nothing. run compares the total change count before and after, so it reports
  // 0 rather than the update's 2.
  auto none = db().run("SELECT 1 WHERE 0", {});
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, 0);
}

TEST_F(DatabaseTest, RunWithWrongParameterCountFailsAndChangesNothing) {
  struct Case {
    Params params;
    const char* message;
  };
  const Case cases[] = {
      {{1}, "Wrong number of parameters passed to query. Got 1, needed 2"},
      {{1, 2, 3}, "Wrong number of parameters passed to query. Got 3, needed 2"},
  };
  for (const Case& c : cases) {
    // The statement needs two parameters. One parameter and three are both refused before the
    // statement runs.
    auto result = db().run("INSERT INTO t(a, b) VALUES (?, ?)", c.params);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (Error{"sql", c.message}));
  }
  EXPECT_EQ(column_a(), Json::array());
}

TEST_F(DatabaseTest, RunRefusesStatementsThatReturnRows) {
  exec("INSERT INTO t(a) VALUES (1), (2)");
  // The three RETURNING statements are refused before their first step, so they change nothing.
  // The SELECT is refused when its step yields a row.
  for (const char* sql : {"SELECT a FROM t", "UPDATE t SET a = a + 10 RETURNING id",
                          "DELETE FROM t RETURNING a", "INSERT INTO t(a) VALUES (3) RETURNING id"}) {
    auto result = db().run(sql, {});
    ASSERT_FALSE(result) << sql;
    EXPECT_EQ(result.error(), kReturnsRows) << sql;
  }
  EXPECT_EQ(column_a(), Json::parse(R"([{"a":1},{"a":2}])"));
}

TEST_F(DatabaseTest, RunAndAllTakeExactlyOneStatement) {
  struct Case {
    const char* sql;
    std::optional<Error> error;
  };
  // A trailing semicolon and comments after a single statement still count as one statement.
  const Case cases[] = {
      {"INSERT INTO t(a) VALUES (1); INSERT INTO t(a) VALUES (2)",
       Error{"sql", "Multiple statements provided"}},
      {"INSERT INTO t(a) VALUES (1); DROP TABLE t", Error{"sql", "Multiple statements provided"}},
      {"", Error{"sql", "No statement provided"}},
      {" ; -- nič", Error{"sql", "No statement provided"}},
      {"INSERT INTO t(a) VALUES (1);  -- poznámka\n/* a ešte jedna */ ;", std::nullopt},
  };
  for (const Case& c : cases) {
    auto ran = db().run(c.sql, {});
    auto listed = db().all(c.sql, {});
    if (c.error) {
      ASSERT_FALSE(ran) << c.sql;
      EXPECT_EQ(ran.error(), *c.error) << c.sql;
      ASSERT_FALSE(listed) << c.sql;
      EXPECT_EQ(listed.error(), *c.error) << c.sql;
    } else {
      EXPECT_TRUE(ran) << c.sql;
      EXPECT_TRUE(listed) << c.sql;
    }
  }
  // Only the last case ran, once through run and once through all, so two rows of 1 remain.
  EXPECT_EQ(column_a(), Json::parse(R"([{"a":1},{"a":1}])"));
}

// --- all -----------------------------------------------------------------

TEST_F(DatabaseTest, AllOfUpdateReturningGivesTheRowsAndKeepsTheChange) {
  exec("INSERT INTO t(a) VALUES (1), (2), (3)");
  // With the parameter 2, the rows holding 2 and 3 are multiplied. They come back in order, and
  // the change is kept once the savepoint is released.
  Json returned = rows("UPDATE t SET a = a * 10 WHERE a >= ? RETURNING id, a", {2});
  EXPECT_EQ(returned, Json::parse(R"([{"id":2,"a":20},{"id":3,"a":30}])"));
  EXPECT_EQ(column_a(), Json::parse(R"([{"a":1},{"a":20},{"a":30}])"));
}

TEST_F(DatabaseTest, ReturningRowThatCannotBeConvertedUndoesTheChange) {
  // The blob sits in b of the second row. A RETURNING b fails at that row, and the rollback to the
  // savepoint also undoes the change to the first row.
  exec("INSERT INTO t(a, b) VALUES (1, 'x'), (2, x'00'), (3, 'z')");
  const Json before = column_a();
  const Error blob{"sql", "Unsupported value type: blob"};

  auto outside = db().all("UPDATE t SET a = a + 100 RETURNING b", {});
  ASSERT_FALSE(outside);
  EXPECT_EQ(outside.error(), blob);
  EXPECT_EQ(column_a(), before);
  exec("BEGIN");  // fails if the failed call left a transaction open
  exec("ROLLBACK");

  // Inside the interface's own transaction only the failed statement is
  // undone; the transaction and what it did before stay.
  exec("BEGIN");
  exec("INSERT INTO t(a) VALUES (4)");
  // Here the call began inside the test's own transaction. Only the rollback to the savepoint
  // happens, and the transaction stays open for the COMMIT below.
  auto inside = db().all("DELETE FROM t RETURNING b", {});
  ASSERT_FALSE(inside);
  EXPECT_EQ(inside.error(), blob);
  exec("COMMIT");
  // The row inserted inside the transaction survives, and the failed DELETE removed nothing.
  EXPECT_EQ(column_a(), Json::parse(R"([{"a":1},{"a":2},{"a":3},{"a":4}])"));
}

// --- exec ----------------------------------------------------------------

TEST_F(DatabaseTest, FailedBatchRollsBackOnlyATransactionItBegan) {
  struct Case {
    const char* name;
    const char* before;  // run first, on its own
    const char* batch;   // fails at its last statement
    Json kept;           // column a afterwards, outer transaction committed
  };
  const Case cases[] = {
      {"no transaction: earlier statements stay", "",
       "INSERT INTO t(a) VALUES (1); INSERT INTO missing VALUES (2)",
       Json::parse(R"([{"a":1}])")},
      {"transaction begun by the batch is rolled back", "",
       "BEGIN; INSERT INTO t(a) VALUES (1); INSERT INTO missing VALUES (2)", Json::array()},
      {"transaction begun before stays open", "BEGIN; INSERT INTO t(a) VALUES (0)",
       "INSERT INTO t(a) VALUES (1); INSERT INTO missing VALUES (2)",
       Json::parse(R"([{"a":0},{"a":1}])")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM t");
    // In the first two cases before is empty, and an empty batch must succeed.
    exec(c.before);
    auto failed = db().exec(c.batch);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), (Error{"sql", "no such table: missing"}));
    // Only a case whose before began a transaction has one left to commit.
    if (std::string_view(c.before).starts_with("BEGIN")) exec("COMMIT");
    EXPECT_EQ(column_a(), c.kept);
    // BEGIN fails if any transaction was left open.
    exec("BEGIN; ROLLBACK");  // no transaction is left open
  }
}

// --- compaction and checkpoints -----------------------------------------

TEST_F(DatabaseTest, CompactFreesPagesAndEmptiesTheLog) {
  // 2000 rows, each with a 500-character b, spread over many pages. The full checkpoints put them,
  // and then their freed pages, into the main file.
  exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
       "INSERT INTO t(a, b) SELECT i, printf('%.500c', 'x') FROM n");
  ASSERT_TRUE(db().checkpoint_full());
  exec("DELETE FROM t WHERE a > 10");
  ASSERT_TRUE(db().checkpoint_full());
  auto size_before = std::filesystem::file_size(file_);

  ASSERT_TRUE(db().compact());
  // VACUUM drops the pages freed by deleting all but ten rows. The final truncating checkpoint
  // leaves the log file empty.
  EXPECT_LT(std::filesystem::file_size(file_), size_before / 4);
  EXPECT_EQ(std::filesystem::file_size(file_.string() + "-wal"), 0u);
  EXPECT_EQ(rows("SELECT count(*) AS n FROM t"), Json::parse(R"([{"n":10}])"));
}

TEST_F(DatabaseTest, CompactWhileAnotherConnectionReadsIsBusyAndHarmless) {
  exec("INSERT INTO t(a) VALUES (1), (2), (3)");
  auto reader = Database::open(file_, key_);
  ASSERT_TRUE(reader);
  ASSERT_TRUE(reader->exec("BEGIN"));
  ASSERT_TRUE(reader->all("SELECT count(*) FROM t", {}));  // starts the read transaction

  // Without a busy timeout the checkpoint gives up at once instead of
  // waiting the production 5 s for the reader.
  auto compacting = Database::open(file_, key_, std::chrono::milliseconds(0));
  ASSERT_TRUE(compacting);
  // The reader's open read transaction keeps the truncating checkpoint from finishing, so compact
  // reports db-busy.
  auto busy = compacting->compact();
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error(), (Error{"db-busy",
                                 "The database is being read by another connection; compact it "
                                 "later."}));

  ASSERT_TRUE(reader->exec("COMMIT"));
  // The refused compact lost no data.
  EXPECT_EQ(*compacting->all("SELECT a FROM t ORDER BY id", {}),
            Json::parse(R"([{"a":1},{"a":2},{"a":3}])"));
  // Once the reader has committed, the same connection compacts without error.
  EXPECT_TRUE(compacting->compact());
}

TEST_F(DatabaseTest, FullCheckpointLeavesTheWholeDatabaseInTheMainFile) {
  exec("INSERT INTO t(a) VALUES ('v logu')");
  ASSERT_TRUE(db().checkpoint_full());

  auto copy = temp_.path() / "copy.db";
  // Only the main file is copied, without its log. The copy opening with the row in it shows that
  // the checkpoint wrote everything into that file.
  std::filesystem::copy_file(file_, copy);
  auto opened = Database::open(copy, key_);
  ASSERT_TRUE(opened) << opened.error().message;
  EXPECT_EQ(*opened->all("SELECT a FROM t", {}), Json::parse(R"([{"a":"v logu"}])"));
}

// --- statement cache ----------------------------------------------------

TEST_F(DatabaseTest, CachedStatementsFollowSchemaChangesAndEviction) {
  exec("INSERT INTO t(a, b) VALUES (1, 2)");
  const char* select_all = "SELECT * FROM t";
  EXPECT_EQ(rows(select_all), Json::parse(R"([{"id":1,"a":1,"b":2}])"));

  exec("DROP TABLE t; CREATE TABLE t(c); INSERT INTO t VALUES ('nová')");
  // The cached SELECT * follows the new schema and returns column c instead of id, a and b.
  EXPECT_EQ(rows(select_all), Json::parse(R"([{"c":"nová"}])"));

  // Forty distinct queries pass through the cache between two uses of select_all. Whether or not
  // they pushed it out, it must still return the new schema's row.
  for (int i = 0; i < 40; ++i) rows("SELECT " + std::to_string(i) + " AS i");
  EXPECT_EQ(rows(select_all), Json::parse(R"([{"c":"nová"}])"));
  EXPECT_TRUE(db().compact());  // no cached statement holds a read open
}

}  // namespace
}  // namespace talvoris::store
