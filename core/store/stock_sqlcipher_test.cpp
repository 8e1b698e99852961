// Our files against an SQLCipher build that shares none of our code or
// compile options: the stock reader must open what we write with nothing but
// the raw key, and we must open what it writes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/database.h"
#include "store/store_testing.h"
#include "testing/temp_folder.h"

extern char** environ;

namespace talvoris::store {
namespace {

using testing::counting_key;

struct Outcome {
  int exit_status;
  std::string output;
};

// Runs the stock reader with an argv (no shell) and collects its stdout.
Outcome run_stock_reader(const std::filesystem::path& file, const std::string& hex_key,
                         const std::string& sql) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {-1, "pipe failed"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);

  std::string program = TALVORIS_STOCK_SQLCIPHER_CHECK;
  std::string file_name = file.string();
  std::vector<char*> argv = {program.data(), file_name.data(), const_cast<char*>(hex_key.c_str()),
                             const_cast<char*>(sql.c_str()), nullptr};
  pid_t child = -1;
  int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);

  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  close(pipe_ends[0]);
  if (spawned != 0) return {-1, "spawn failed"};
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Key bytes 0x00, 0x01, … 0x1f, written out independently of KeyStatement.
constexpr const char* kCountingKeyHex =
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

TEST(StockSqlcipher, ReadsWhatWeWriteWithTheRawKeyAlone) {
  talvoris::testing::TempFolder temp;
  auto file = temp.path() / "talvoris.db";
  {
    auto database = Database::open(file, counting_key(0x00));
    ASSERT_TRUE(database) << database.error().message;
    ASSERT_TRUE(database->exec("CREATE TABLE klienti(meno, vek)"));
    ASSERT_TRUE(database->run("INSERT INTO klienti VALUES (?, ?)", Json::array_t{"Ľubica Šťastná", 41}));
  }

  Outcome read = run_stock_reader(file, kCountingKeyHex, "SELECT meno, vek FROM klienti");
  EXPECT_EQ(read.exit_status, 0);
  EXPECT_EQ(read.output, "Ľubica Šťastná|41\n");

  // The reader really checks the key: one digit off and it cannot read.
  std::string other_key = kCountingKeyHex;
  other_key.back() = 'e';
  EXPECT_EQ(run_stock_reader(file, other_key, "SELECT meno FROM klienti").exit_status, 1);
}

TEST(StockSqlcipher, WeReadWhatItWritesWithTheRawKey) {
  talvoris::testing::TempFolder temp;
  auto file = temp.path() / "talvoris.db";
  Outcome written = run_stock_reader(
      file, kCountingKeyHex, "CREATE TABLE t(a, b); INSERT INTO t VALUES ('zo stock čítačky', 2.5)");
  ASSERT_EQ(written.exit_status, 0);

  auto database = Database::open(file, counting_key(0x00));
  ASSERT_TRUE(database) << database.error().message;
  EXPECT_EQ(*database->all("SELECT a, b FROM t", {}),
            Json::parse(R"([{"a":"zo stock čítačky","b":2.5}])"));
}

}  // namespace
}  // namespace talvoris::store
