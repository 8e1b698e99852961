/*
 * Implements a recursive-descent JSON reader over a string_view, using a byte cursor at_ and a
 * nesting counter depth_. Public calls skip white space before looking at a token. Strings have
 * their escapes decoded into SecretText, while numbers and literals are only checked and passed
 * over. skip_value recurses through read_object and read_array, which count nesting with enter, so
 * input nested too deeply fails instead of recursing without limit.
 */
#include "search/json_reader.h"

#include "search/utf8_text.h"

namespace talvoris::search {

void JsonReader::skip_space() {
  while (at_ < text_.size()) {
    char c = text_[at_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++at_;
  }
}

bool JsonReader::take(char c) {
  skip_space();
  if (at_ >= text_.size() || text_[at_] != c) return false;
  ++at_;
  return true;
}

bool JsonReader::next_is(char c) {
  skip_space();
  return at_ < text_.size() && text_[at_] == c;
}

bool JsonReader::at_end() {
  skip_space();
  return at_ == text_.size();
}

// The 65th nested level is refused, since depth_ then reaches 65, above kMaxDepth.
bool JsonReader::enter() { return ++depth_ <= kMaxDepth; }

bool JsonReader::read_hex4(char32_t& value) {
  // Checks that four characters remain before reading any of them. For example, "00e9" gives 0xE9.
  if (text_.size() - at_ < 4) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    char c = text_[at_++];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<char32_t>(digit);
  }
  return true;
}

bool JsonReader::read_escape(SecretText& out) {
  if (at_ >= text_.size()) return false;
  char c = text_[at_++];
  switch (c) {
    case '"': out.push_back('"'); return true;
    case '\\': out.push_back('\\'); return true;
    case '/': out.push_back('/'); return true;
    case 'b': out.push_back('\b'); return true;
    case 'f': out.push_back('\f'); return true;
    case 'n': out.push_back('\n'); return true;
    case 'r': out.push_back('\r'); return true;
    case 't': out.push_back('\t'); return true;
    case 'u': break;
    default: return false;
  }
  char32_t unit = 0;
  if (!read_hex4(unit)) return false;
  // A low surrogate without a preceding high one is refused.
  if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    // A lone half of a pair is no character; such a text is not read.
    char32_t low = 0;
    if (text_.substr(at_, 2) != "\\u") return false;
    at_ += 2;
    if (!read_hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  // Four bytes is the longest UTF-8 encoding; encode writes at end(), so the room must exist
  // first.
  out.reserve_more(4);
  out.claim(utf8::encode(unit, out.end()));
  return true;
}

bool JsonReader::read_string(SecretText& out) {
  if (!take('"')) return false;
  while (at_ < text_.size()) {
    std::size_t run = at_;
    while (at_ < text_.size()) {
      auto c = static_cast<unsigned char>(text_[at_]);
      // JSON requires control characters below 0x20 to be escaped, so an unescaped one stops the
      // run and then fails the read. Plain runs are copied with one append each.
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++at_;
    }
    out.append(text_.substr(run, at_ - run));
    // Reaching the end of the text without a closing quote fails the read.
    if (at_ >= text_.size()) return false;
    char c = text_[at_++];
    if (c == '"') return true;
    if (c != '\\' || !read_escape(out)) return false;
  }
  return false;
}

bool JsonReader::skip_literal(std::string_view literal) {
  if (text_.substr(at_, literal.size()) != literal) return false;
  at_ += literal.size();
  return true;
}

bool JsonReader::skip_number() {
  auto digit_at = [&] { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; };
  auto digits = [&] {
    if (!digit_at()) return false;
    while (digit_at()) ++at_;
    return true;
  };
  if (at_ < text_.size() && text_[at_] == '-') ++at_;
  // A leading zero takes no further digits. "01" reads as "0" and leaves "1" where the caller
  // expects a comma, a closing bracket or the end.
  if (at_ < text_.size() && text_[at_] == '0') {
    ++at_;
  } else if (!digits()) {
    return false;
  }
  if (at_ < text_.size() && text_[at_] == '.') {
    ++at_;
    if (!digits()) return false;
  }
  if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
    ++at_;
    if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
    if (!digits()) return false;
  }
  return true;
}

bool JsonReader::skip_value() {
  skip_space();
  if (at_ >= text_.size()) return false;
  switch (text_[at_]) {
    case '{':
      return read_object([this](std::string_view) { return skip_value(); });
    case '[':
      return read_array([this] { return skip_value(); });
    case '"': {
      // Skipped strings are decoded too, so that they are checked alike.
      SecretText ignored;
      return read_string(ignored);
    }
    case 't': return skip_literal("true");
    case 'f': return skip_literal("false");
    case 'n': return skip_literal("null");
    // Anything else is treated as a number, which fails unless it starts with '-' or a digit.
    default: return skip_number();
  }
}

}  // namespace talvoris::search
