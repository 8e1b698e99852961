#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace talvoris {

// Member order matters in everything we write, so the whole core uses the
// order-keeping variant.
using Json = nlohmann::ordered_json;

// Deeper input than this is refused: nothing we accept nests that far, and
// printing or walking a deeper value would recurse without bound.
inline constexpr int kMaxJsonDepth = 64;

// Parses outside text. Returns nothing for malformed text, invalid UTF-8 or
// nesting deeper than kMaxJsonDepth.
std::optional<Json> parse_outside_json(std::string_view text);

// One line of compact JSON. Invalid UTF-8 in strings is replaced, never thrown.
std::string to_line(const Json& value);

}  // namespace talvoris
