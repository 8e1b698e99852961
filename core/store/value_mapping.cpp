/*
 * Converts values between JSON and SQLite in both directions. sql_value turns parameters into
 * SqlValue variants, which bind_values binds by position. Results are read column by column into
 * JSON objects, using a member list that row_members builds once per statement. Text read back
 * passes through valid_utf8, so each string put into JSON is well-formed UTF-8.
 */
#include "store/value_mapping.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/error_codes.h"
#include "store/store_messages.h"

namespace talvoris::store {

namespace {

Error unsupported(std::string_view value) {
  return Error{code::sql, message::unsupported_value(value)};
}

// Anything not listed, such as an array or an object, fails with its JSON text in the message.
Result<SqlValue> sql_value(const Json& param) {
  switch (param.type()) {
    case Json::value_t::null:
      return SqlValue(nullptr);
    case Json::value_t::boolean:
      // Booleans bind as integers, so true compares equal to 1 in SQL.
      return SqlValue(std::int64_t{param.get<bool>() ? 1 : 0});
    case Json::value_t::number_integer:
      return SqlValue(param.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
      auto value = param.get<std::uint64_t>();
      // Values up to 2^63 − 1 stay exact integers. 2^64 − 1 becomes the nearest double,
      // 18446744073709551616.0.
      if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return SqlValue(static_cast<std::int64_t>(value));
      }
      return SqlValue(static_cast<double>(value));
    }
    case Json::value_t::number_float:
      return SqlValue(param.get<double>());
    case Json::value_t::string:
      // The view points into the JSON parameter's own string, so the parameters must stay alive
      // until they are bound.
      return SqlValue(std::string_view(param.get_ref<const std::string&>()));
    default:
      return unsupported(to_line(param));
  }
}

int bind_value(sqlite3_stmt* statement, int index, const SqlValue& value) {
  if (std::holds_alternative<std::nullptr_t>(value)) return sqlite3_bind_null(statement, index);
  if (auto integer = std::get_if<std::int64_t>(&value)) {
    return sqlite3_bind_int64(statement, index, *integer);
  }
  if (auto real = std::get_if<double>(&value)) return sqlite3_bind_double(statement, index, *real);
  auto text = std::get<std::string_view>(value);
  // SQLITE_TRANSIENT makes SQLite copy the text at bind time, so the statement keeps no pointer
  // into the JSON afterwards. The explicit size lets the text hold NUL bytes.
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
}

std::string_view non_finite_text(double value) {
  // Only reached for non-finite values, so anything that is not NaN is an infinity, and its sign
  // picks inf or -inf.
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "inf" : "-inf";
}

Result<Json> column_value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      return Json(nullptr);
    case SQLITE_INTEGER:
      return Json(static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: {
      double value = sqlite3_column_double(statement, column);
      // JSON has no NaN or infinity, so such a value fails the row, for example with "Unsupported
      // value type: -inf".
      if (!std::isfinite(value)) return unsupported(non_finite_text(value));
      return Json(value);
    }
    case SQLITE_TEXT: {
      // The text pointer is fetched before the byte count, the order SQLite needs for the count to
      // match the UTF-8 it returns.
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
      return Json(valid_utf8(std::string_view(text, size)));
    }
    default:
      // Only blobs remain after the four other storage classes.
      return unsupported("blob");
  }
}

// One UTF-8 sequence at the start of `bytes`: its length and whether it is
// well formed. Rules from the Unicode standard's table of well-formed byte
// sequences, which excludes overlong forms, surrogates and values above
// U+10FFFF. An ill-formed sequence spans its lead byte and the continuation
// bytes that still fit, so each such span becomes one U+FFFD.
struct Sequence {
  std::size_t length;
  bool well_formed;
};

// Callers pass at least one byte. The loop stops at the end of the view, so a sequence cut off by
// the end of the text is ill-formed and spans what remains: a final E2 82 is one 2-byte span.
Sequence next_sequence(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {1, true};
  std::size_t expected;
  // Only the second byte has a narrowed range. E0 raises its low bound to A0 and F0 raises it to
  // 90, rejecting overlong forms. ED lowers its high bound to 9F, rejecting surrogates, and F4
  // lowers it to 8F, rejecting values above U+10FFFF.
  unsigned char low = 0x80, high = 0xbf;  // range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    expected = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    expected = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    expected = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    // Continuation bytes 80–BF, the leads C0 and C1, and F5 and above are each a one-byte
    // ill-formed span.
    return {1, false};
  }
  std::size_t length = 1;
  while (length < expected && length < bytes.size()) {
    auto next = static_cast<unsigned char>(bytes[length]);
    // E0 80 breaks here at length 1, so E0 alone becomes one U+FFFD and 80 then becomes another.
    if (next < (length == 1 ? low : 0x80) || next > (length == 1 ? high : 0xbf)) break;
    ++length;
  }
  return {length, length == expected};
}

}  // namespace

Result<std::vector<SqlValue>> sql_values(std::span<const Json> params) {
  std::vector<SqlValue> values;
  values.reserve(params.size());
  for (const Json& param : params) {
    auto value = sql_value(param);
    if (!value) return std::move(value).take_error();
    // The first unsupported parameter fails the whole list, so none of them is bound.
    values.push_back(*value);
  }
  return values;
}

int bind_values(sqlite3_stmt* statement, std::span<const SqlValue> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // SQLite parameter indexes start at 1. The first failing bind stops the loop and returns its
    // code, leaving earlier bindings in place; a value past the statement's last parameter gives
    // SQLITE_RANGE.
    int rc = bind_value(statement, static_cast<int>(i + 1), values[i]);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

std::vector<RowMember> row_members(sqlite3_stmt* statement) {
  std::vector<RowMember> members;
  int columns = sqlite3_column_count(statement);
  for (int column = 0; column < columns; ++column) {
    // The name is copied because SQLite's pointer lasts only until the statement is reprepared or
    // finalized.
    std::string name = sqlite3_column_name(statement, column);
    auto same = std::find_if(members.begin(), members.end(),
                             [&](const RowMember& member) { return member.name == name; });
    // For "SELECT 1 AS x, 2 AS x", the second x sets the member's column to 1. The object gets one
    // member x holding 2, in x's first position.
    if (same != members.end()) {
      same->column = column;
    } else {
      members.push_back({std::move(name), column});
    }
  }
  return members;
}

Result<Json> row_object(sqlite3_stmt* statement, std::span<const RowMember> members) {
  // Names are distinct already, so members are appended without the
  // object's own search for an existing key.
  Json::object_t object;
  object.reserve(members.size());
  for (const RowMember& member : members) {
    auto value = column_value(statement, member.column);
    if (!value) return std::move(value).take_error();
    // Members are appended in row_members order, which keeps the SELECT's column order in the
    // object.
    object.emplace_back(member.name, std::move(*value));
  }
  return Json(std::move(object));
}

std::string valid_utf8(std::string_view bytes) {
  std::string text;
  std::size_t copied = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    Sequence sequence = next_sequence(bytes.substr(i));
    // Well-formed bytes are not copied one by one: copied marks the start of the pending run,
    // which is appended in one piece before each replacement.
    if (!sequence.well_formed) {
      text.append(bytes.substr(copied, i - copied));
      text.append("\xef\xbf\xbd");
      // Skips the whole ill-formed span, so each span yields exactly one replacement.
      copied = i + sequence.length;
    }
    i += sequence.length;
  }
  // copied stays 0 only when nothing was replaced, because any replacement moves it past at least
  // one byte. The input is then returned as is.
  if (copied == 0) return std::string(bytes);
  text.append(bytes.substr(copied));
  return text;
}

}  // namespace talvoris::store
