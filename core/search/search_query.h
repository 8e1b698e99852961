#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "commands/error.h"
#include "commands/json.h"
#include "search/matching.h"

namespace talvoris::search {

// Where a searchable document comes from, in the order hits of one date are
// listed.
enum class Source { note = 0, version = 1, attachment = 2, client = 3 };

std::string_view source_name(Source source);

inline constexpr std::size_t kDefaultLimit = 300;
inline constexpr std::size_t kMaxLimit = 2000;

inline constexpr std::string_view kClientsRequired = "Vyhľadávanie potrebuje zoznam klientov.";

using NameSet = std::set<std::string, std::less<>>;

// What the search screen asks for.
struct SearchQuery {
  Terms terms;
  NameSet kinds;    // notes and versions only; empty allows all
  NameSet sources;  // empty allows all
  std::optional<std::string> from;
  std::optional<std::string> to;
  // Always given: the screen leaves out clients who may not be searched, so
  // a query without the list is refused rather than taken to mean everyone.
  NameSet clients;
  std::size_t limit = kDefaultLimit;

  // Whether a row passes the filters, decided before anything is opened.
  bool admits(Source source, std::string_view kind, std::string_view date,
              std::string_view client_id) const;
};

// The query object of notes_search. A missing `clients` array is refused
// ("other"), as is a member of the wrong type.
Result<SearchQuery> read_query(const Json& query);

}  // namespace talvoris::search
