#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/matching.h"

namespace talvoris::search {

// One piece of an excerpt; `mark` for a found piece.
struct Piece {
  std::string text;
  bool mark = false;

  friend bool operator==(const Piece&, const Piece&) = default;
};

// Characters of context shown before and after the first occurrence.
inline constexpr std::size_t kContextBefore = 60;
inline constexpr std::size_t kContextAfter = 130;

// The text around the first occurrence, from 60 characters before it to 130
// after its start, with every occurrence inside marked and "…" where the
// text goes on. Each character appears once: a piece starts where the
// previous one ended, so overlapping occurrences never repeat text.
// `occurrences` is sorted and not empty; `text` is well-formed UTF-8.
std::vector<Piece> excerpt(std::string_view text, std::span<const Occurrence> occurrences);

// The characters [start, end) of `text`.
std::string_view characters(std::string_view text, std::size_t start, std::size_t end);

}  // namespace talvoris::search
