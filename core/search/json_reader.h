#pragma once

#include <cstddef>
#include <string_view>

#include "search/secret_text.h"

namespace talvoris::search {

// A strict reader of one JSON value in well-formed UTF-8 text, reading
// strings into wipeable buffers. Every method returns false on malformed
// input, after which the reader is not used any further.
class JsonReader {
 public:
  // Deeper nesting than any record of ours has is refused.
  static constexpr int kMaxDepth = 64;

  explicit JsonReader(std::string_view text) : text_(text) {}

  // Whether the next value starts with `c` ('"', '[', '{').
  bool next_is(char c);

  // Reads a string, appending its decoded characters to `out`.
  bool read_string(SecretText& out);

  bool skip_value();

  // Reads an object, calling `on_member(name)` for each member; it must read
  // or skip the member's value and return whether that worked.
  template <typename OnMember>
  bool read_object(OnMember on_member);

  // Reads an array, calling `on_element()` for each element, which must read
  // or skip it.
  template <typename OnElement>
  bool read_array(OnElement on_element);

  // Whether only white space is left.
  bool at_end();

 private:
  void skip_space();
  bool take(char c);
  bool enter();
  bool read_escape(SecretText& out);
  bool read_hex4(char32_t& value);
  bool skip_literal(std::string_view literal);
  bool skip_number();

  std::string_view text_;
  std::size_t at_ = 0;
  int depth_ = 0;
  SecretText name_;
};

template <typename OnMember>
bool JsonReader::read_object(OnMember on_member) {
  if (!take('{') || !enter()) return false;
  if (take('}')) {
    --depth_;
    return true;
  }
  do {
    name_.clear();
    if (!next_is('"') || !read_string(name_) || !take(':')) return false;
    // A copy: reading the value may read nested members into name_.
    SecretText name;
    name.append(name_.view());
    if (!on_member(name.view())) return false;
  } while (take(','));
  --depth_;
  return take('}');
}

template <typename OnElement>
bool JsonReader::read_array(OnElement on_element) {
  if (!take('[') || !enter()) return false;
  if (take(']')) {
    --depth_;
    return true;
  }
  do {
    if (!on_element()) return false;
  } while (take(','));
  --depth_;
  return take(']');
}

}  // namespace talvoris::search
