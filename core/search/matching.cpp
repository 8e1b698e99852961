/*
 * Splits a query into folded terms and finds every occurrence of every term in folded text. Terms
 * folds the query once and keeps the words between white space that are at least two characters
 * long. find_occurrences searches each term with memmem and collects byte spans. It then turns all
 * the spans into character positions with to_characters in a single forward pass, and sorts them.
 */
#include "search/matching.h"

#include <algorithm>
#include <cstring>

#include "commands/json.h"
#include "search/folding.h"
#include "search/utf8_text.h"

namespace talvoris::search {
namespace {

struct ByteSpan {
  std::size_t start;
  std::size_t end;
};

// Byte offsets in ascending order to character positions, in one pass.
void to_characters(std::string_view text, std::vector<std::size_t*>& offsets) {
  // Sorting the pointers lets one forward scan convert every offset, counting bytes that are not
  // continuations. For "áb", where á takes two bytes, offset 2 becomes 1 and offset 3 becomes 2.
  std::sort(offsets.begin(), offsets.end(),
            [](const std::size_t* a, const std::size_t* b) { return *a < *b; });
  std::size_t byte = 0;
  std::size_t characters = 0;
  for (std::size_t* offset : offsets) {
    std::size_t target = *offset;
    for (; byte < target; ++byte) characters += utf8::is_continuation(text[byte]) ? 0 : 1;
    *offset = characters;
  }
}

}  // namespace

Terms::Terms(std::string_view query_text) {
  SecretText folded;
  fold_into(query_text, folded);
  std::string_view text = folded.view();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t word_start = at;
    std::size_t characters = 0;
    std::size_t word_end = at;
    while (at < text.size()) {
      std::size_t after = at;
      // next advances only `after`, so at stays on a space and the space is skipped below.
      if (utf8::is_space(utf8::next(text, after))) break;
      at = after;
      word_end = at;
      ++characters;
    }
    // Single-character words are dropped, so "a b cd" keeps only "cd".
    if (characters >= 2) words_.emplace_back(text.substr(word_start, word_end - word_start));
    // Past the white space that ended the word.
    if (at < text.size()) utf8::next(text, at);
  }
}

Terms::~Terms() {
  for (std::string& word : words_) wipe_text(word);
}

std::optional<std::vector<Occurrence>> find_occurrences(std::string_view folded,
                                                        const Terms& terms) {
  std::vector<ByteSpan> found;
  for (const std::string& term : terms.words()) {
    std::size_t before = found.size();
    const char* base = folded.data();
    std::size_t from = 0;
    while (from + term.size() <= folded.size()) {
      const void* hit = memmem(base + from, folded.size() - from, term.data(), term.size());
      if (hit == nullptr) break;
      std::size_t start = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
      found.push_back({start, start + term.size()});
      // The search restarts after each hit's end, so "aa" in "aaaa" is found at 0 and 2 but not at
      // 1.
      from = start + term.size();
    }
    // One missing term ends the search, since every term must occur.
    if (found.size() == before) return std::nullopt;
  }
  // Both text and term are whole characters, so every byte span starts and
  // ends on a character boundary.
  std::vector<Occurrence> occurrences(found.size());
  std::vector<std::size_t*> offsets;
  // There are two offsets per occurrence. occurrences is not resized after this point, so the
  // pointers into it stay valid through to_characters.
  offsets.reserve(found.size() * 2);
  for (std::size_t i = 0; i < found.size(); ++i) {
    occurrences[i] = {found[i].start, found[i].end};
    offsets.push_back(&occurrences[i].start);
    offsets.push_back(&occurrences[i].end);
  }
  to_characters(folded, offsets);
  std::sort(occurrences.begin(), occurrences.end(), [](const Occurrence& a, const Occurrence& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  return occurrences;
}

}  // namespace talvoris::search
