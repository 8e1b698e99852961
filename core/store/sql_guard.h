#pragma once

struct sqlite3;

namespace talvoris::store {

// Puts a connection that runs SQL written outside the core under guard:
// SQLite's defensive mode, and an authorizer that refuses what could reach
// other files, the key or the cipher settings, or code outside SQLite:
//   - ATTACH of any file name other than '' (plain VACUUM attaches '' and
//     keeps working; VACUUM INTO attaches its target and is refused);
//   - PRAGMA key, rekey, hexkey, hexrekey, textkey, textrekey, cipher_*,
//     writable_schema;
//   - the functions sqlcipher_export, load_extension, fts3_tokenizer.
// Installed after the key statement, which it would refuse. Returns an
// SQLite result code.
int guard_outside_sql(sqlite3* connection);

}  // namespace talvoris::store
