#pragma once

#include <string_view>

namespace talvoris::search::testing {

// The tables the search reads, with just the columns it reads, for tests and
// benchmarks that fill a database of their own.
inline constexpr std::string_view kSearchTables = R"(
  CREATE TABLE clients (id TEXT PRIMARY KEY, title_before TEXT NOT NULL DEFAULT '',
    first_name TEXT NOT NULL, last_name TEXT NOT NULL, title_after TEXT NOT NULL DEFAULT '',
    phone TEXT, email TEXT, address TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL,
    key_wrapped TEXT NOT NULL);
  CREATE TABLE notes (id TEXT PRIMARY KEY, client_id TEXT NOT NULL, kind TEXT NOT NULL,
    date TEXT NOT NULL, sealed TEXT NOT NULL, key_gen INTEGER NOT NULL DEFAULT 0);
  CREATE TABLE note_versions (id TEXT PRIMARY KEY, note_id TEXT NOT NULL, client_id TEXT NOT NULL,
    version INTEGER NOT NULL, date TEXT NOT NULL, sealed TEXT NOT NULL,
    key_gen INTEGER NOT NULL DEFAULT 0);
  CREATE TABLE attachments (id TEXT PRIMARY KEY, client_id TEXT NOT NULL, meta_sealed TEXT NOT NULL,
    created_at TEXT NOT NULL, key_gen INTEGER NOT NULL DEFAULT 0);
  CREATE TABLE files (id TEXT PRIMARY KEY, client_id TEXT, meta_sealed TEXT NOT NULL,
    created_at TEXT NOT NULL, key_gen INTEGER NOT NULL DEFAULT 0);
  CREATE TABLE old_keys (owner_table TEXT NOT NULL, owner_id TEXT NOT NULL, gen INTEGER NOT NULL,
    key_wrapped TEXT NOT NULL, wrap_gen INTEGER NOT NULL, PRIMARY KEY (owner_id, gen));
)";

}  // namespace talvoris::search::testing
