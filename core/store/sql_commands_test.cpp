/*
 * Runs each SQL command handler against a real encrypted database in a temporary folder and checks
 * every JSON answer, and that handle_run on a SELECT fails with the error code sql.
 */
#include "store/sql_commands.h"

#include <gtest/gtest.h>

#include "store/store_testing.h"
#include "testing/temp_folder.h"

namespace talvoris::store {
namespace {

TEST(SqlCommands, TakeTheirArgumentsAndAnswerInJson) {
  talvoris::testing::TempFolder temp;
  auto database = Database::open(temp.path() / "t.db", testing::counting_key());
  ASSERT_TRUE(database);

  auto args = [](const char* json) { return Args(Json::parse(json)); };
  EXPECT_EQ(*handle_exec(*database, args(R"j({"sql":"CREATE TABLE t(a, b)"})j")), Json(nullptr));
  // Four parameters fill two rows, and true binds as 1, so both rows get b = 1 and the run answers
  // 2.
  EXPECT_EQ(*handle_run(*database,
                        args(R"j({"sql":"INSERT INTO t VALUES (?, ?), (?, ?)",
                                 "params":["jeden", 1, "dva", true]})j")),
            Json(2));
  // The filter b = 1 therefore matches both rows, and each object's keys follow the SELECT's
  // column order, b before a.
  EXPECT_EQ(*handle_all(*database, args(R"j({"sql":"SELECT b, a FROM t WHERE b = ?","params":[1]})j")),
            Json::parse(R"([{"b":1,"a":"jeden"},{"b":1,"a":"dva"}])"));
  EXPECT_EQ(*handle_compact(*database), Json(nullptr));

  auto failed = handle_run(*database, args(R"j({"sql":"SELECT 1","params":[]})j"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, "sql");
}

}  // namespace
}  // namespace talvoris::store
