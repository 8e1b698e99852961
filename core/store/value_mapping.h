#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/error.h"
#include "commands/json.h"

struct sqlite3_stmt;

namespace talvoris::store {

// A value ready to bind. Text points into the JSON parameter it came from,
// which outlives the call.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string_view>;

// JSON parameters to SQL values: null, booleans as 1/0, integers (those at
// or above 2^63 as the nearest double), other numbers as doubles, strings as
// text. An array or object fails with its compact JSON in the message; there
// is no way to bind a blob.
Result<std::vector<SqlValue>> sql_values(std::span<const Json> params);

// Binds by position. Returns an SQLite result code.
int bind_values(sqlite3_stmt* statement, std::span<const SqlValue> values);

// One member of the row objects of a statement: each column name once, in
// order of first appearance, holding the value of the last column of that
// name (SQLite allows duplicates, an object does not).
struct RowMember {
  std::string name;
  int column;
};

std::vector<RowMember> row_members(sqlite3_stmt* statement);

// The current row as a JSON object. A blob, a NaN or an infinite number
// fails the row.
Result<Json> row_object(sqlite3_stmt* statement, std::span<const RowMember> members);

// UTF-8 text as is, or with each invalid sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);

}  // namespace talvoris::store
