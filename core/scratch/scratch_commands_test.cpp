/*
 * Drives the scratch commands through the test core's calls: the closed and locked errors, that an
 * open needs an unlocked vault while later queries do not, that each open starts a fresh database,
 * and that it stays apart from the practice database. Counting files under the core's home folder
 * shows that opening and writing the scratch database adds no file.
 */
#include <gtest/gtest.h>

#include "encoding/base64.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris {
namespace {

using testing::args;
using testing::code_of;
using testing::file_text;
using testing::message_of;

namespace fs = std::filesystem;

// Counts regular files at any depth below folder; directories are not counted, so only a new file
// changes the number between the two counts.
std::size_t files_under(const fs::path& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file();
  return count;
}

class ScratchTest : public ::testing::Test {
 protected:
  // Sends sql to scratch_all with an empty parameter list; the outcome holds either the rows as
  // Json or an error code and message.
  Outcome all(const std::string& sql) {
    return core.call("scratch_all", args({{"sql", sql}, {"params", Json::array()}}));
  }

  testing::TestCore core;
};

TEST_F(ScratchTest, NeedsTheVaultOnlyToOpen) {
  Outcome closed = core.call("scratch_run", args({{"sql", "SELECT 1"}, {"params", Json::array()}}));
  EXPECT_EQ(code_of(closed), "db-closed");
  EXPECT_EQ(message_of(closed), "Skúšobná databáza nie je otvorená.");
  Outcome locked = core.call("scratch_open");
  EXPECT_EQ(code_of(locked), "locked");
  EXPECT_EQ(message_of(locked), "Záznamy sú zamknuté.");

  std::string secret = base64_encode(std::vector<std::uint8_t>(16, 7));
  ASSERT_EQ(code_of(core.call("vault_create", args({{"password", "správne heslo 1"}, {"secret", secret}}))),
            "ok");
  // Counted after vault_create so that the vault's own files are already included and only what
  // the scratch open adds would show.
  std::size_t files_before = files_under(core.home());
  ASSERT_EQ(code_of(core.call("scratch_open")), "ok");
  ASSERT_EQ(code_of(core.call("scratch_exec", args({{"sql", "CREATE TABLE t(a); INSERT INTO t VALUES (1), (2)"}}))),
            "ok");
  // Locking the vault does not close the scratch database: only scratch_open checks the keys, so
  // the query below still sees both rows.
  core.call("vault_lock");
  EXPECT_EQ(to_line(std::get<Json>(all("SELECT count(*) AS n FROM t"))), R"([{"n":2}])");
  EXPECT_EQ(files_under(core.home()), files_before) << "nothing of it reaches the disk";
}

TEST_F(ScratchTest, ASecondOpenStartsEmptyAndCloseIsIdempotent) {
  std::string secret = base64_encode(std::vector<std::uint8_t>(16, 7));
  core.call("vault_create", args({{"password", "správne heslo 1"}, {"secret", secret}}));
  ASSERT_EQ(code_of(core.call("scratch_open")), "ok");
  core.call("scratch_exec", args({{"sql", "CREATE TABLE t(a)"}}));
  // The second open replaces the slot's database, so table t no longer exists and the query on it
  // fails with the sql code.
  ASSERT_EQ(code_of(core.call("scratch_open")), "ok");
  EXPECT_EQ(code_of(all("SELECT * FROM t")), "sql");
  // A blob result column is refused with the sql code rather than returned.
  EXPECT_EQ(code_of(all("SELECT x'00' AS b")), "sql");
  EXPECT_EQ(message_of(all("SELECT x'00' AS b")), "Unsupported value type: blob");

  EXPECT_EQ(code_of(core.call("scratch_close")), "ok");
  // Closing an already empty slot still answers ok.
  EXPECT_EQ(code_of(core.call("scratch_close")), "ok");
  EXPECT_EQ(code_of(all("SELECT 1")), "db-closed");
}

TEST_F(ScratchTest, TheScratchDatabaseIsNotThePracticeDatabase) {
  std::string secret = base64_encode(std::vector<std::uint8_t>(16, 7));
  core.call("vault_create", args({{"password", "správne heslo 1"}, {"secret", secret}}));
  core.call("db_exec", args({{"sql", "CREATE TABLE practice(a)"}}));
  core.call("scratch_open");
  EXPECT_EQ(code_of(all("SELECT * FROM practice")), "sql");
  core.call("catalog_add", args({{"name", "Iná"}}));
  EXPECT_EQ(code_of(all("SELECT 1 AS one")), "ok") << "switching catalogues leaves it open";
}

}  // namespace
}  // namespace talvoris
