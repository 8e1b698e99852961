#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/error.h"
#include "commands/json.h"
#include "crypto/keys.h"
#include "search/excerpt.h"
#include "search/search_rows.h"

namespace talvoris::search {

// A document in which every term was found.
struct Hit {
  std::string id;
  std::string client_id;
  std::string kind;
  std::string date;
  Source source = Source::note;
  std::int64_t version = 0;
  std::size_t count = 0;
  std::vector<Piece> parts;
  std::string found;  // the original text of the first occurrence
};

// What identifies a document besides its text.
struct DocumentLabel {
  std::string_view id;
  std::string_view client_id;
  std::string_view kind;
  std::string_view date;
  Source source;
  std::int64_t version;
};

// The hit for a document, if every term occurs in its text.
std::optional<Hit> match_document(const DocumentLabel& label, std::string_view text,
                                  const Terms& terms);

// Opens and matches the sealed rows on parallel threads (one per logical
// processor, at most 16), each with its own cache of client keys, while the
// calling thread matches the client documents. Rows that do not open, are
// no text or cannot be read are left out. Every opened text is zeroed once
// matched. The hits come in row order, the client documents' last.
Result<std::vector<Hit>> find_hits(const SearchRows& rows, const Terms& terms,
                                   const crypto::MasterKey& master_key);

// The answer: hits sorted newest first, then by source, then by id, cut to
// `limit`, with the total before the cut.
Json search_result(std::vector<Hit> hits, std::size_t limit, std::size_t indexed);

}  // namespace talvoris::search
