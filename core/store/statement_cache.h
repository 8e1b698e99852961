#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace talvoris::store {

// A prepared statement borrowed from the cache for one call. Handing it back
// resets it and clears its bindings, so no read transaction and no bound
// value outlives the call.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  StatementUse(StatementUse&& other) noexcept
      : statement_(std::exchange(other.statement_, nullptr)) {}
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  StatementUse& operator=(StatementUse&&) = delete;
  ~StatementUse();

  sqlite3_stmt* get() const { return statement_; }

  // Ends the statement's run early, before the caller ends a savepoint.
  void reset();

 private:
  sqlite3_stmt* statement_;
};

// The most recently prepared single statements, by exact text. The user
// interface sends the same query texts over and over; preparing each once
// saves most of the cost of small queries.
class StatementCache {
 public:
  static constexpr std::size_t kCapacity = 16;

  explicit StatementCache(sqlite3* connection) : connection_(connection) {}
  StatementCache(StatementCache&& other) noexcept
      : connection_(std::exchange(other.connection_, nullptr)),
        entries_(std::exchange(other.entries_, {})) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  StatementCache& operator=(StatementCache&& other) noexcept;
  ~StatementCache();

  // Exactly one statement: text holding none or more than one is refused
  // before anything runs.
  Result<StatementUse> prepare(std::string_view sql);

 private:
  struct Entry {
    std::string sql;
    sqlite3_stmt* statement;
  };

  Result<sqlite3_stmt*> prepare_single(std::string_view sql);
  void finalize_all();
  Error last_error() const;

  sqlite3* connection_;
  std::vector<Entry> entries_;  // least recently used first
};

}  // namespace talvoris::store
