/*
 * Reads every candidate row for a search with one query per source (notes, versions, attachments,
 * clients) and keeps only the rows the query admits, without opening any sealed text. Sealed rows
 * are copied into SearchRows together with the wrapped client key they need, while client rows
 * become plain text documents. indexed counts each row SQL returns, kept or not. Rows whose key
 * cannot be found are dropped in SQL and never counted.
 */
#include "search/search_rows.h"

#include <charconv>

#include "commands/json.h"
#include "sealing/utf8.h"
#include "search/utf8_text.h"
#include "store/value_mapping.h"

namespace talvoris::search {
namespace {

using TextRow = store::Database::TextRow;

// The client's key a row of table alias `alias` was sealed with: the current
// one for generation 0, otherwise the one of its generation among the old
// keys, as long as it is wrapped under the current master key.
std::string key_of(std::string_view alias) {
  // When the subquery finds no old key for the generation, or finds one wrapped under another
  // generation, the result is null, and each outer query drops rows where wrapped is null.
  std::string a(alias);
  return "CASE WHEN " + a + ".key_gen = 0 THEN c.key_wrapped ELSE (SELECT o.key_wrapped FROM "
         "old_keys o WHERE o.owner_table = 'clients' AND o.owner_id = " + a +
         ".client_id AND o.gen = " + a + ".key_gen AND o.wrap_gen = 0) END";
}

const std::string& notes_sql() {
  static const std::string sql =
      "SELECT * FROM (SELECT n.id, n.client_id, " + key_of("n") +
      " AS wrapped, n.kind, n.date, n.sealed FROM notes n JOIN clients c ON c.id = n.client_id) "
      "WHERE wrapped IS NOT NULL";
  return sql;
}

const std::string& versions_sql() {
  // id is the note's id and rec is the version's own id, so a hit names the note while the record
  // id is what opens the version.
  static const std::string sql =
      "SELECT * FROM (SELECT v.note_id AS id, v.id AS rec, v.client_id, " + key_of("v") +
      " AS wrapped, n.kind, v.date, v.version, v.sealed FROM note_versions v JOIN notes n ON "
      "n.id = v.note_id JOIN clients c ON c.id = v.client_id) WHERE wrapped IS NOT NULL";
  return sql;
}

const std::string& attachments_sql() {
  // An id found in both tables is read only from files. The date is the first ten characters of
  // created_at.
  static const std::string sql =
      "SELECT * FROM (SELECT a.id, a.client_id, " + key_of("a") +
      " AS wrapped, substr(a.created_at, 1, 10) AS date, a.meta_sealed AS sealed FROM files a "
      "JOIN clients c ON c.id = a.client_id UNION ALL SELECT a.id, a.client_id, " +
      key_of("a") +
      ", substr(a.created_at, 1, 10), a.meta_sealed FROM attachments a JOIN clients c ON c.id = "
      "a.client_id WHERE a.id NOT IN (SELECT id FROM files)) WHERE wrapped IS NOT NULL";
  return sql;
}

constexpr std::string_view kClientsSql =
    "SELECT id, title_before, first_name, last_name, title_after, phone, email, address, "
    "created_at FROM clients";

constexpr std::size_t kDateLength = 10;

// A sealed row as SQLite hands it over, copied only when it is kept.
struct RowText {
  Source source;
  std::string_view id, record_id, client_id, wrapped, kind, date;
  std::int64_t version;
  std::string_view sealed;
};

// Text that does not parse leaves 0, because from_chars writes nothing on failure.
std::int64_t number_of(std::string_view text) {
  std::int64_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

// The client's name, titles and contacts, the empty ones left out, joined
// by single spaces.
void client_text(TextRow row, SecretText& out) {
  // Columns 1 to 7 of kClientsSql, title_before through address; column 0 is the id and column 8
  // is created_at.
  constexpr std::size_t kFirstValue = 1, kLastValue = 7;
  for (std::size_t i = kFirstValue; i <= kLastValue; ++i) {
    std::string_view value = row[i];
    if (value.empty()) continue;
    if (!out.empty()) out.push_back(' ');
    if (sealing::is_utf8(value)) {
      out.append(value);
      continue;
    }
    // A value that is not valid UTF-8 is repaired into a copy, and the copy is wiped once it has
    // been appended.
    std::string repaired = store::valid_utf8(value);
    out.append(repaired);
    wipe_text(repaired);
  }
}

}  // namespace

Result<SearchRows> read_search_rows(store::Database& database, const SearchQuery& query) {
  SearchRows rows;
  // The views in RowText point into the row handed to the callback, so a kept row is copied into
  // strings right here.
  auto keep = [&](const RowText& r) {
    if (!query.admits(r.source, r.kind, r.date, r.client_id)) return;
    rows.sealed.push_back({r.source, std::string(r.id), std::string(r.record_id),
                           std::string(r.client_id), std::string(r.wrapped), std::string(r.kind),
                           std::string(r.date), r.version, std::string(r.sealed)});
  };
  auto read = [&](std::string_view sql, auto on_row) {
    return database.read_text_rows(sql, [&](TextRow row) {
      ++rows.indexed;
      on_row(row);
    });
  };

  // The column indexes follow each SELECT's column order. Attachments have no kind, and notes and
  // attachments have no record id or version.
  Status notes = read(notes_sql(), [&](TextRow r) {
    keep({Source::note, r[0], {}, r[1], r[2], r[3], r[4], 0, r[5]});
  });
  if (!notes) return notes.error();
  Status versions = read(versions_sql(), [&](TextRow r) {
    keep({Source::version, r[0], r[1], r[2], r[3], r[4], r[5], number_of(r[6]), r[7]});
  });
  if (!versions) return versions.error();
  Status attachments = read(attachments_sql(), [&](TextRow r) {
    keep({Source::attachment, r[0], {}, r[1], r[2], {}, r[3], 0, r[4]});
  });
  if (!attachments) return attachments.error();
  Status clients = read(kClientsSql, [&](TextRow r) {
    // The cut is by characters, not bytes, so a multibyte character is never split.
    std::string_view date = utf8::char_prefix(r[8], kDateLength);
    if (!query.admits(Source::client, {}, date, r[0])) return;
    ClientDocument& client = rows.clients.emplace_back();
    client.id = r[0];
    client.date = date;
    client_text(r, client.text);
  });
  if (!clients) return clients.error();
  return rows;
}

}  // namespace talvoris::search
