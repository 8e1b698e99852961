#pragma once

#include <memory>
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

// The same line, written so that no copy of a text value is left behind in
// freed memory: the buffer wipes what it leaves when it grows, and so does
// the serializer's own escaping buffer. For answers that may carry secrets.
std::string to_line_exactly(const Json& value);

// A line written piece by piece with to_line_exactly's care, for answers
// shaped by the channel that carries them.
class ExactLine {
 public:
  ExactLine();
  ~ExactLine();
  ExactLine(const ExactLine&) = delete;
  ExactLine& operator=(const ExactLine&) = delete;

  // Punctuation the caller writes between values: brackets, commas, a tag.
  void append_raw(std::string_view text);
  void append(const Json& value);
  std::string take();

 private:
  struct Writer;
  std::string line_;
  std::unique_ptr<Writer> writer_;
};

// Overwrites the storage of every string inside `value` (not the member
// names) with zeros. Arguments may carry passwords and secrets, results may
// carry secrets; both are wiped once they have been used.
void wipe_strings(Json& value);

// Overwrites a buffer's whole storage, spare capacity included.
void wipe_text(std::string& text);

}  // namespace talvoris
