#include "store/sql_guard.h"

#include <sqlite3.h>

#include <array>
#include <string_view>

namespace talvoris::store {

namespace {

constexpr std::array kGuardedPragmas = {"key",     "rekey",     "hexkey",         "hexrekey",
                                        "textkey", "textrekey", "writable_schema"};
constexpr std::string_view kCipherPragmaPrefix = "cipher_";
constexpr std::array kGuardedFunctions = {"sqlcipher_export", "load_extension", "fts3_tokenizer"};

// Pragma and function names are case-insensitive in SQL.
template <std::size_t N>
bool names_one_of(const char* name, const std::array<const char*, N>& names) {
  for (const char* guarded : names) {
    if (sqlite3_stricmp(name, guarded) == 0) return true;
  }
  return false;
}

bool is_guarded_pragma(const char* name) {
  if (name == nullptr) return false;
  return names_one_of(name, kGuardedPragmas) ||
         sqlite3_strnicmp(name, kCipherPragmaPrefix.data(),
                          static_cast<int>(kCipherPragmaPrefix.size())) == 0;
}

bool is_guarded_function(const char* name) {
  return name != nullptr && names_one_of(name, kGuardedFunctions);
}

// SQLite passes the file name only when it is a literal; a computed name
// arrives as null and is refused like any other.
bool is_attach_of_nothing(const char* file_name) {
  return file_name != nullptr && file_name[0] == '\0';
}

int authorize(void*, int action, const char* first, const char* second, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
      return is_attach_of_nothing(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
      return is_guarded_pragma(first) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_FUNCTION:
      return is_guarded_function(second) ? SQLITE_DENY : SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

}  // namespace

int guard_outside_sql(sqlite3* connection) {
  // Defensive mode goes on first; if that fails, the authorizer is never set and the caller gets
  // that code.
  int rc = sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_set_authorizer(connection, authorize, nullptr);
}

}  // namespace talvoris::store
