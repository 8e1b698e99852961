/*
 * Keeps up to 16 prepared statements per connection in a vector ordered from least to most
 * recently used, keyed by exact SQL text. prepare moves a hit to the back; new text is prepared as
 * exactly one statement and appended, and the front entry is finalized when the cache is full.
 * StatementUse lends the raw statement and resets it and clears its bindings when destroyed. All
 * cached statements are finalized when the cache is destroyed or assigned over.
 */
#include "store/statement_cache.h"

#include <sqlite3.h>

#include <algorithm>

#include "commands/error_codes.h"
#include "store/store_messages.h"

namespace talvoris::store {

StatementUse::~StatementUse() {
  // A moved-from use holds null and must not touch SQLite.
  if (statement_ == nullptr) return;
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

// Unlike the destructor, this keeps the bindings.
void StatementUse::reset() { sqlite3_reset(statement_); }

StatementCache& StatementCache::operator=(StatementCache&& other) noexcept {
  // This cache's own statements are finalized before it takes the other's, which stay tied to the
  // other's connection.
  finalize_all();
  connection_ = std::exchange(other.connection_, nullptr);
  entries_ = std::exchange(other.entries_, {});
  return *this;
}

StatementCache::~StatementCache() { finalize_all(); }

void StatementCache::finalize_all() {
  for (Entry& entry : entries_) sqlite3_finalize(entry.statement);
  entries_.clear();
}

Result<StatementUse> StatementCache::prepare(std::string_view sql) {
  // The comparison is exact: texts that differ only in spacing or case are separate entries.
  auto hit = std::find_if(entries_.begin(), entries_.end(),
                          [&](const Entry& entry) { return entry.sql == sql; });
  if (hit != entries_.end()) {
    // With entries A, B, C and a hit on B, rotate gives A, C, B, so the back always holds the most
    // recently used statement.
    std::rotate(hit, hit + 1, entries_.end());
    return StatementUse(entries_.back().statement);
  }

  // Preparing before evicting means a text that fails to prepare leaves the cache as it was.
  auto prepared = prepare_single(sql);
  if (!prepared) return std::move(prepared).take_error();
  if (entries_.size() == kCapacity) {
    sqlite3_finalize(entries_.front().statement);
    entries_.erase(entries_.begin());
  }
  entries_.push_back({std::string(sql), *prepared});
  return StatementUse(*prepared);
}

Result<sqlite3_stmt*> StatementCache::prepare_single(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused.
  if (sqlite3_prepare_v3(connection_, sql.data(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &statement, &tail) != SQLITE_OK) {
    return last_error();
  }
  // Empty text, or text of only whitespace and comments, prepares to a null statement without an
  // error.
  if (statement == nullptr) return Error{code::sql, std::string(message::kNoStatement)};

  // SQLite's own parser decides whether the rest holds another statement;
  // whitespace, comments and stray semicolons prepare to nothing.
  const char* end = sql.data() + sql.size();
  sqlite3_stmt* next = nullptr;
  int rc = sqlite3_prepare_v2(connection_, tail, static_cast<int>(end - tail), &next, nullptr);
  // An error counts as more as well. "SELECT 1; nonsense" fails to prepare its tail and is refused
  // as multiple statements, while "SELECT 1; -- done" prepares its tail to null and passes.
  bool more = rc != SQLITE_OK || next != nullptr;
  sqlite3_finalize(next);
  if (more) {
    sqlite3_finalize(statement);
    return Error{code::sql, std::string(message::kMultipleStatements)};
  }
  return statement;
}

Error StatementCache::last_error() const {
  // Reads the connection's latest message, so it must be called right after the failing call.
  return Error{code::sql, sqlite3_errmsg(connection_)};
}

}  // namespace talvoris::store
