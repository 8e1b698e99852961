#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/secret_text.h"

namespace talvoris::search {

// The words of a query, folded, each at least two characters long.
// Punctuation stays part of a word. The words are wiped with the list.
class Terms {
 public:
  explicit Terms(std::string_view query_text);
  Terms(Terms&&) = default;
  Terms(const Terms&) = delete;
  Terms& operator=(const Terms&) = delete;
  ~Terms();

  const std::vector<std::string>& words() const { return words_; }
  bool empty() const { return words_.empty(); }

 private:
  std::vector<std::string> words_;
};

// Where a term was found, in characters: [start, end).
struct Occurrence {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const Occurrence&, const Occurrence&) = default;
};

// Every occurrence of every term in `folded`, sorted by start, then end; or
// nothing when some term does not occur. A term's own occurrences never
// overlap (the search goes on after each one's end); different terms' may.
std::optional<std::vector<Occurrence>> find_occurrences(std::string_view folded,
                                                        const Terms& terms);

}  // namespace talvoris::search
