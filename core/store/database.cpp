#include "store/database.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "commands/error_codes.h"
#include "store/key_statement.h"
#include "store/sql_guard.h"
#include "store/store_messages.h"
#include "store/value_mapping.h"

namespace talvoris::store {

namespace {

constexpr const char* kKeyCheck = "SELECT count(*) FROM sqlite_master";
constexpr const char* kConnectionSettings =
    "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA secure_delete = ON;";
// Distinct from anything the user interface names, so its own savepoints
// stay untouched.
constexpr const char* kReturningSavepoint = "talvoris_returning_rows";

Error sql_error(sqlite3* connection) { return Error{code::sql, sqlite3_errmsg(connection)}; }

// Runs internal SQL that returns no rows of interest.
int execute(sqlite3* connection, const std::string& sql) {
  return sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
}

// The legacy prepare keeps no copy of the statement's text, so the key
// never lands in a buffer of SQLite's that outlives the call; the text itself
// is zeroed by KeyStatement.
Status apply_key(sqlite3* connection, const crypto::DatabaseKey& key) {
  KeyStatement statement(key.bytes());
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare(connection, statement.text(), -1, &prepared, nullptr) != SQLITE_OK) {
    return sql_error(connection);
  }
  int rc = sqlite3_step(prepared);
  sqlite3_finalize(prepared);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return sql_error(connection);
  return success();
}

// A wrong key does not fail the key statement; SQLCipher notices it at the
// first page it decrypts.
Status check_key(sqlite3* connection) {
  sqlite3_stmt* prepared = nullptr;
  int rc = sqlite3_prepare_v2(connection, kKeyCheck, -1, &prepared, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(prepared);
  sqlite3_finalize(prepared);
  if (rc == SQLITE_ROW) return success();
  if (rc == SQLITE_NOTADB) return Error{code::db_key, std::string(message::kWrongKey)};
  return sql_error(connection);
}

}  // namespace

void Database::Closer::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }

Database::Database(sqlite3* connection) : connection_(connection), statements_(connection) {}

Database::~Database() = default;

Database& Database::operator=(Database&& other) noexcept {
  statements_ = std::move(other.statements_);
  connection_ = std::move(other.connection_);
  return *this;
}

Result<Database> Database::open(const std::filesystem::path& file, const crypto::DatabaseKey& key,
                                std::chrono::milliseconds busy_timeout) {
  return open_with(file, key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busy_timeout);
}

Result<Database> Database::open_existing(const std::filesystem::path& file,
                                         const crypto::DatabaseKey& key) {
  return open_with(file, key, SQLITE_OPEN_READWRITE, kBusyTimeout);
}

Result<Database> Database::open_with(const std::filesystem::path& file,
                                     const crypto::DatabaseKey& key, int flags,
                                     std::chrono::milliseconds busy_timeout) {
  // SQLite takes file names in UTF-8 on every platform.
  const std::u8string name = file.u8string();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &raw,
                           flags | SQLITE_OPEN_NOMUTEX, nullptr);
  Database database(raw);
  if (rc != SQLITE_OK) {
    if (raw == nullptr) return Error{code::sql, sqlite3_errstr(rc)};
    return database.last_error();
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, static_cast<int>(busy_timeout.count()));

  if (auto keyed = apply_key(raw, key); !keyed) return std::move(keyed).take_error();
  if (guard_outside_sql(raw) != SQLITE_OK) return database.last_error();
  if (auto checked = check_key(raw); !checked) return std::move(checked).take_error();
  if (execute(raw, kConnectionSettings) != SQLITE_OK) return database.last_error();
  return database;
}

Status Database::exec(std::string_view batch) {
  sqlite3* connection = connection_.get();
  bool was_autocommit = sqlite3_get_autocommit(connection) != 0;
  if (execute(connection, std::string(batch)) == SQLITE_OK) return success();
  Error error = last_error();
  roll_back_transaction_begun_here(was_autocommit);
  return error;
}

Result<std::int64_t> Database::run(std::string_view sql, std::span<const Json> params) {
  auto statement = prepare_bound(sql, params);
  if (!statement) return std::move(statement).take_error();
  sqlite3_stmt* prepared = statement->get();
  // A changing statement with RETURNING does all its work on the first step,
  // so refusing it after that step would leave the changes behind.
  if (sqlite3_stmt_readonly(prepared) == 0 && sqlite3_column_count(prepared) > 0) {
    return Error{code::sql, std::string(message::kExecuteReturnedResults)};
  }

  sqlite3* connection = connection_.get();
  // sqlite3_changes64 keeps the count of the last INSERT, UPDATE or DELETE,
  // so a statement that changed nothing would report an older count.
  sqlite3_int64 total_before = sqlite3_total_changes64(connection);
  switch (sqlite3_step(prepared)) {
    case SQLITE_DONE:
      if (sqlite3_total_changes64(connection) == total_before) return std::int64_t{0};
      return static_cast<std::int64_t>(sqlite3_changes64(connection));
    case SQLITE_ROW:
      return Error{code::sql, std::string(message::kExecuteReturnedResults)};
    default:
      return last_error();
  }
}

Result<Json> Database::all(std::string_view sql, std::span<const Json> params) {
  auto statement = prepare_bound(sql, params);
  if (!statement) return std::move(statement).take_error();
  sqlite3_stmt* prepared = statement->get();
  bool returns_changed_rows =
      sqlite3_stmt_readonly(prepared) == 0 && sqlite3_column_count(prepared) > 0;
  if (returns_changed_rows) return collect_rows_undoable(*statement);
  return collect_rows(*statement);
}

Status Database::read_text_rows(std::string_view sql,
                                const std::function<void(TextRow)>& visit) {
  sqlite3* connection = connection_.get();
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &prepared,
                         nullptr) != SQLITE_OK) {
    return last_error();
  }
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(prepared, sqlite3_finalize);
  std::vector<std::string_view> columns;
  for (;;) {
    int rc = sqlite3_step(prepared);
    if (rc == SQLITE_DONE) return success();
    if (rc != SQLITE_ROW) return last_error();
    columns.resize(static_cast<std::size_t>(sqlite3_column_count(prepared)));
    for (std::size_t i = 0; i < columns.size(); ++i) {
      int column = static_cast<int>(i);
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(prepared, column));
      std::size_t size = static_cast<std::size_t>(sqlite3_column_bytes(prepared, column));
      columns[i] = text == nullptr ? std::string_view() : std::string_view(text, size);
    }
    visit(columns);
  }
}

Status Database::compact() {
  if (auto first = checkpoint_truncate(); !first) return first;
  if (execute(connection_.get(), "VACUUM;") != SQLITE_OK) return last_error();
  return checkpoint_truncate();
}

Status Database::checkpoint_full() {
  if (execute(connection_.get(), "PRAGMA wal_checkpoint(FULL);") != SQLITE_OK) {
    return last_error();
  }
  return success();
}

Result<StatementUse> Database::prepare_bound(std::string_view sql,
                                             std::span<const Json> params) {
  auto values = sql_values(params);
  if (!values) return std::move(values).take_error();
  auto statement = statements_.prepare(sql);
  if (!statement) return std::move(statement).take_error();
  int needed = sqlite3_bind_parameter_count(statement->get());
  if (static_cast<std::size_t>(needed) != values->size()) {
    return Error{code::sql, message::wrong_parameter_count(values->size(), needed)};
  }
  if (bind_values(statement->get(), *values) != SQLITE_OK) return last_error();
  return statement;
}

Result<Json> Database::collect_rows(StatementUse& statement) {
  sqlite3_stmt* prepared = statement.get();
  // Read only after the first step: a schema change since the statement was
  // cached makes SQLite prepare it again during that step, columns and all.
  std::vector<RowMember> members;
  Json rows = Json::array();
  for (;;) {
    int rc = sqlite3_step(prepared);
    if (rc == SQLITE_DONE) return rows;
    if (rc != SQLITE_ROW) return last_error();
    if (rows.empty()) members = row_members(prepared);
    auto row = row_object(prepared, members);
    if (!row) return std::move(row).take_error();
    rows.push_back(std::move(*row));
  }
}

// A changing statement runs inside a savepoint, so that a row that cannot be
// returned takes the statement's changes with it.
Result<Json> Database::collect_rows_undoable(StatementUse& statement) {
  sqlite3* connection = connection_.get();
  bool was_autocommit = sqlite3_get_autocommit(connection) != 0;
  const std::string savepoint(kReturningSavepoint);
  if (execute(connection, "SAVEPOINT " + savepoint) != SQLITE_OK) return last_error();

  auto rows = collect_rows(statement);
  statement.reset();
  if (rows && execute(connection, "RELEASE " + savepoint) == SQLITE_OK) return rows;

  Error error = rows ? last_error() : std::move(rows).take_error();
  execute(connection, "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint);
  roll_back_transaction_begun_here(was_autocommit);
  return error;
}

Status Database::checkpoint_truncate() {
  sqlite3* connection = connection_.get();
  sqlite3_stmt* prepared = nullptr;
  int rc = sqlite3_prepare_v2(connection, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &prepared,
                              nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(prepared);
  // The first column is SQLite's flag for a checkpoint that a reader or
  // writer kept from finishing.
  bool blocked = rc == SQLITE_ROW && sqlite3_column_int(prepared, 0) != 0;
  Status outcome = success();
  if (rc != SQLITE_ROW) {
    outcome = last_error();
  } else if (blocked) {
    outcome = Error{code::db_busy, std::string(message::kBusy)};
  }
  sqlite3_finalize(prepared);
  return outcome;
}

void Database::roll_back_transaction_begun_here(bool was_autocommit) {
  sqlite3* connection = connection_.get();
  if (was_autocommit && sqlite3_get_autocommit(connection) == 0) execute(connection, "ROLLBACK");
}

Error Database::last_error() const { return sql_error(connection_.get()); }

}  // namespace talvoris::store
