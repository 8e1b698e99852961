/*
 * Turns the notes_search query object into a SearchQuery and decides, row by row, whether a row
 * passes its filters. A member of the wrong type is refused with an other error that names the
 * member. Absent and null members are treated alike, giving an empty set, no date bound, or the
 * default limit. The exception is clients, which must be given.
 */
#include "search/search_query.h"

#include <algorithm>

#include "commands/error_codes.h"

namespace talvoris::search {
namespace {

Error malformed(std::string_view member) {
  return Error{code::other,
               "Dotaz na vyhľadávanie má nesprávny tvar (" + std::string(member) + ")."};
}

// Null counts as absent, so a caller may send null instead of leaving a member out.
bool absent(const Json& query, std::string_view member) {
  auto found = query.find(member);
  return found == query.end() || found->is_null();
}

// An optional array of texts.
Result<NameSet> name_set(const Json& query, std::string_view member) {
  if (absent(query, member)) return NameSet{};
  const Json& value = query.at(member);
  if (!value.is_array()) return malformed(member);
  NameSet names;
  for (const Json& item : value) {
    if (!item.is_string()) return malformed(member);
    names.insert(item.get<std::string>());
  }
  return names;
}

Result<std::optional<std::string>> optional_text(const Json& query, std::string_view member) {
  if (absent(query, member)) return std::optional<std::string>();
  const Json& value = query.at(member);
  if (!value.is_string()) return malformed(member);
  return std::optional<std::string>(value.get<std::string>());
}

// 0 counts as 1, more than the maximum as the maximum.
Result<std::size_t> limit_of(const Json& query) {
  if (absent(query, "limit")) return kDefaultLimit;
  const Json& value = query.at("limit");
  if (!value.is_number_integer()) return malformed("limit");
  // Anything above the maximum, however large, is the maximum.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > kMaxLimit) return kMaxLimit;
  std::int64_t asked = value.get<std::int64_t>();
  return static_cast<std::size_t>(std::clamp<std::int64_t>(asked, 1, kMaxLimit));
}

}  // namespace

std::string_view source_name(Source source) {
  switch (source) {
    case Source::note: return "note";
    case Source::version: return "version";
    case Source::attachment: return "attachment";
    case Source::client: return "client";
  }
  // Reached only for a value outside the enum's cases.
  return "note";
}

// Each filter returns false as soon as it fails. Dates are compared as strings, so from and to
// both include their own day. The client check comes last, and it is the only filter that an empty
// set fails rather than passes.
bool SearchQuery::admits(Source source, std::string_view kind, std::string_view date,
                         std::string_view client_id) const {
  bool has_kind = source == Source::note || source == Source::version;
  if (has_kind && !kinds.empty() && !kinds.contains(kind)) return false;
  if (!sources.empty() && !sources.contains(source_name(source))) return false;
  if (from && date < *from) return false;
  if (to && date > *to) return false;
  return clients.contains(client_id);
}

Result<SearchQuery> read_query(const Json& query) {
  // Checked before any other member, so a missing list gets its own message rather than the
  // generic malformed one.
  if (absent(query, "clients")) return Error{code::other, std::string(kClientsRequired)};
  std::string_view text;
  if (!absent(query, "text")) {
    if (!query.at("text").is_string()) return malformed("text");
    text = query.at("text").get_ref<const std::string&>();
  }
  auto kinds = name_set(query, "kinds");
  if (!kinds) return kinds.error();
  auto sources = name_set(query, "sources");
  if (!sources) return sources.error();
  auto clients = name_set(query, "clients");
  if (!clients) return clients.error();
  auto from = optional_text(query, "from");
  if (!from) return from.error();
  auto to = optional_text(query, "to");
  if (!to) return to.error();
  auto limit = limit_of(query);
  if (!limit) return limit.error();
  return SearchQuery{Terms(text), std::move(*kinds), std::move(*sources), std::move(*from),
                     std::move(*to),  std::move(*clients), *limit};
}

}  // namespace talvoris::search
