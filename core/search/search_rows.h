#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/error.h"
#include "search/search_query.h"
#include "search/secret_text.h"
#include "store/database.h"

namespace talvoris::search {

// A sealed row that passed the filters, as read: nothing is opened yet.
struct SealedRow {
  Source source = Source::note;
  std::string id;         // the document's: the note's for a version
  std::string record_id;  // the version's own id
  std::string client_id;
  std::string wrapped;  // the client's key of the row's generation
  std::string kind;     // the note's kind; empty for attachments
  std::string date;
  std::int64_t version = 0;
  std::string sealed;
};

// A client's own data, which is not sealed: its document is made at once.
struct ClientDocument {
  std::string id;
  std::string date;
  SecretText text;
};

struct SearchRows {
  std::vector<SealedRow> sealed;
  std::vector<ClientDocument> clients;
  // Every row read, before the filters.
  std::size_t indexed = 0;
};

// Reads the notes, their older versions, the attachments and the clients,
// keeping what `query` admits. A row whose generation has no usable key
// is not read at all.
Result<SearchRows> read_search_rows(store::Database& database, const SearchQuery& query);

}  // namespace talvoris::search
