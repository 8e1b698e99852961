/*
 * Opens an encrypted database through Database::open and checks that each statement the guard
 * names fails with code sql and its exact message, and that none of them creates a file. It then
 * checks that compaction and plain VACUUM still work and leave the key unchanged. A second test
 * checks that defensive mode blocks direct writes to sqlite_master.
 */
#include "store/sql_guard.h"

#include <gtest/gtest.h>

#include <optional>

#include "store/database.h"
#include "store/store_testing.h"
#include "testing/temp_folder.h"

namespace talvoris::store {
namespace {

using testing::counting_key;

class SqlGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh folder, file and counting key. The single row lets the reopen at the
    // end show that the data survived.
    auto opened = Database::open(file_, key_);
    ASSERT_TRUE(opened) << opened.error().message;
    database_.emplace(std::move(*opened));
    ASSERT_TRUE(database_->exec("CREATE TABLE t(a); INSERT INTO t VALUES ('údaj')"));
  }

  std::size_t files_in_folder() const {
    std::size_t count = 0;
    // Counts every entry in the folder, so a refused ATTACH or VACUUM INTO that still created a
    // file would change the count.
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(temp_.path())) ++count;
    return count;
  }

  talvoris::testing::TempFolder temp_;
  std::filesystem::path file_ = temp_.path() / "t.db";
  crypto::DatabaseKey key_ = counting_key();
  std::optional<Database> database_;
};

TEST_F(SqlGuardTest, RefusesWhatReachesOtherFilesTheKeyOrTheCipher) {
  const std::string elsewhere = (temp_.path() / "elsewhere.db").string();
  const std::string not_authorized = "not authorized";
  const struct {
    std::string sql;
    std::string message;
  } cases[] = {
      {"ATTACH '" + elsewhere + "' AS x KEY ''", not_authorized},
      {"ATTACH '" + elsewhere + "' AS x", not_authorized},
      {"ATTACH ':memory:' AS m", not_authorized},
      {"ATTACH '" + temp_.path().string() + "/' || 'computed.db' AS x", not_authorized},
      // Refused when VACUUM attaches its target, so at run time.
      {"VACUUM INTO '" + elsewhere + "'", "authorization denied"},
      {"PRAGMA key = 'iné heslo'", not_authorized},
      {"PRAGMA rekey = \"x'" + std::string(64, 'a') + "'\"", not_authorized},
      {"PRAGMA hexkey = '00'", not_authorized},
      {"PRAGMA hexrekey = '00'", not_authorized},
      {"PRAGMA textkey = 'x'", not_authorized},
      {"PRAGMA textrekey = 'x'", not_authorized},
      {"PRAGMA cipher_page_size = 1024", not_authorized},
      {"PRAGMA Cipher_Memory_Security = ON", not_authorized},
      {"PRAGMA cipher_version", not_authorized},
      {"PRAGMA main.REKEY = 'x'", not_authorized},
      {"PRAGMA writable_schema = ON", not_authorized},
      {"SELECT sqlcipher_export('main')", "not authorized to use function: sqlcipher_export"},
  };
  // Taken after SetUp, so the baseline already includes the database's own files.
  const std::size_t files_before = files_in_folder();
  for (const auto& c : cases) {
    auto refused = database_->exec(c.sql);
    ASSERT_FALSE(refused) << c.sql;
    // Error equality compares both the code and SQLite's exact message.
    EXPECT_EQ(refused.error(), (Error{"sql", c.message})) << c.sql;
  }
  EXPECT_EQ(files_in_folder(), files_before);

  // Plain VACUUM attaches '' internally and still works, and the key and
  // cipher settings are as they were.
  ASSERT_TRUE(database_->compact());
  ASSERT_TRUE(database_->exec("VACUUM"));
  // Closing before reopening with the same key proves no refused rekey took effect: the row
  // written in SetUp must read back.
  database_.reset();
  auto reopened = Database::open(file_, key_);
  ASSERT_TRUE(reopened) << reopened.error().message;
  EXPECT_EQ(*reopened->all("SELECT a FROM t", {}), Json::parse(R"([{"a":"údaj"}])"));
}

TEST_F(SqlGuardTest, DefensiveModeKeepsTheSchemaFromBeingWrittenDirectly) {
  // Defensive mode turns this down, not the authorizer, which lets UPDATE through.
  auto refused = database_->exec("UPDATE sqlite_master SET sql = 'CREATE TABLE t(b)'");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "sql");
  EXPECT_EQ(*database_->all("SELECT sql FROM sqlite_master", {}),
            Json::parse(R"j([{"sql":"CREATE TABLE t(a)"}])j"));
}

}  // namespace
}  // namespace talvoris::store
