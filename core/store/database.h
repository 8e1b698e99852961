#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "commands/error.h"
#include "commands/json.h"
#include "crypto/keys.h"
#include "store/statement_cache.h"

struct sqlite3;

namespace talvoris::store {

// How long a statement waits for another process that holds the file.
inline constexpr std::chrono::milliseconds kBusyTimeout{5000};

// One SQLCipher connection for SQL written by the user interface. It has no
// mutex of its own: whoever holds it serialises its use (the connection slot
// for the practice database). Every failure is an Error with code "sql"
// unless a method says otherwise.
class Database {
 public:
  // Opens the file read-write, creating it if absent (":memory:" opens a
  // database that lives in memory only), keys it with the raw key, checks
  // the key by a first read and switches on foreign keys, WAL and secure
  // delete. A key that does not open the file gives "db-key". Tests that
  // provoke a busy file pass a shorter wait than kBusyTimeout.
  static Result<Database> open(const std::filesystem::path& file, const crypto::DatabaseKey& key,
                               std::chrono::milliseconds busy_timeout = kBusyTimeout);

  // Like open, but a missing file is an error ("sql") and is never created.
  static Result<Database> open_existing(const std::filesystem::path& file,
                                        const crypto::DatabaseKey& key);

  Database(Database&&) noexcept = default;
  Database& operator=(Database&& other) noexcept;
  ~Database();

  // Runs every statement in order and stops at the first failure. Earlier
  // statements stay done, except that a transaction the batch itself began
  // and left open is rolled back.
  Status exec(std::string_view batch);

  // Runs one statement with positional parameters and returns the number of
  // rows it changed. A statement that returns rows is refused: a changing
  // one (… RETURNING) before anything is applied.
  Result<std::int64_t> run(std::string_view sql, std::span<const Json> params);

  // Runs one statement and returns its rows as an array of objects keyed by
  // column name, in column order. A value that cannot become JSON fails the
  // whole call, and the changes of a changing statement are undone.
  Result<Json> all(std::string_view sql, std::span<const Json> params);

  // One row of read_text_rows: each column as text (NULL as "", a number as
  // its decimal text), valid only while the visitor runs.
  using TextRow = std::span<const std::string_view>;

  // Runs one of the core's own queries and hands every row to `visit`,
  // without making JSON of it. The statement is prepared for this call
  // alone, so it never pushes the user interface's statements out of the
  // cache.
  Status read_text_rows(std::string_view sql, const std::function<void(TextRow)>& visit);

  // Checkpoints the log, rewrites the file without free pages and checkpoints
  // again. "db-busy" when a reader keeps the log from being checkpointed.
  Status compact();

  // Copies every logged page into the database file, so that the file alone
  // holds the whole database.
  Status checkpoint_full();

 private:
  struct Closer {
    void operator()(sqlite3* connection) const;
  };

  explicit Database(sqlite3* connection);

  static Result<Database> open_with(const std::filesystem::path& file,
                                    const crypto::DatabaseKey& key, int flags,
                                    std::chrono::milliseconds busy_timeout);

  Result<StatementUse> prepare_bound(std::string_view sql, std::span<const Json> params);
  Result<Json> collect_rows(StatementUse& statement);
  Result<Json> collect_rows_undoable(StatementUse& statement);
  Status checkpoint_truncate();
  void roll_back_transaction_begun_here(bool was_autocommit);
  Error last_error() const;

  // Declared first so it is destroyed last, after the statements.
  std::unique_ptr<sqlite3, Closer> connection_;
  StatementCache statements_;
};

}  // namespace talvoris::store
