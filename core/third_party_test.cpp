// Checks the build of the bundled SQLCipher: the right version, and a codec
// that really encrypts (a build without SQLITE_HAS_CODEC writes plain SQLite).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>

#include "testing/temp_folder.h"

namespace {

// Returns the first column of the first row as text, or an empty string when the statement yields
// no row. A failed prepare is recorded by EXPECT_EQ but does not stop the function.
std::string single_text(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
  std::string text;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  return text;
}

// Checks both the underlying SQLite library version and SQLCipher's own reported version and
// crypto provider.
TEST(BundledSqlcipher, IsVersion455OnSqlite3420) {
  EXPECT_STREQ(sqlite3_libversion(), "3.42.0");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  // The provider is only reported once a key is set.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA key = 'k'", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(single_text(db, "PRAGMA cipher_version"), "4.5.5 community");
  EXPECT_EQ(single_text(db, "PRAGMA cipher_provider"), "openssl");
  sqlite3_close(db);
}

TEST(BundledSqlcipher, KeyedDatabaseFileIsNotPlainSqlite) {
  talvoris::testing::TempFolder temp;
  auto file = temp.path() / "t.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // A raw key in SQLCipher's x'…' hex form, so the codec is used with a fixed key.
  const char* statements =
      "PRAGMA key = \"x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f'\";"
      "CREATE TABLE t(a); INSERT INTO t VALUES ('visible text');";
  ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK);
  // Closing before reading makes sure the pages are in the file.
  sqlite3_close(db);

  std::ifstream in(file, std::ios::binary);
  std::string contents((std::istreambuf_iterator<char>(in)), {});
  // Requires real content, so the two checks below cannot pass on an empty or tiny file.
  ASSERT_GT(contents.size(), 1024u);
  // An unencrypted SQLite file begins with this 15-character header.
  EXPECT_NE(contents.substr(0, 15), "SQLite format 3");
  EXPECT_EQ(contents.find("visible text"), std::string::npos);
}

}  // namespace
