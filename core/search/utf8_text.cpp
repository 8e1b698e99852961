/*
 * Decodes, encodes and counts UTF-8 using only the lead byte: next takes the sequence length from
 * it and never checks the continuation bytes, relying on the well-formed input the header
 * requires. trim uses ICU's white-space property and finds each last character by stepping back
 * over continuation bytes.
 */
#include "search/utf8_text.h"

#include <unicode/uchar.h>

namespace talvoris::search::utf8 {

// Continuation bytes look like 10xxxxxx: 0x8D & 0xC0 gives 0x80.
bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

char32_t next(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) {
    at += 1;
    return lead;
  }
  // In well-formed text a lead byte from 0x80 up to 0xDF starts two bytes. For "č", C4 8D gives
  // (0x04 << 6) | 0x0D = 0x10D.
  if (lead < 0xE0) {
    char32_t c = (char32_t{lead} & 0x1F) << 6 | (byte(1) & 0x3F);
    at += 2;
    return c;
  }
  if (lead < 0xF0) {
    char32_t c = (char32_t{lead} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 | (byte(2) & 0x3F);
    at += 3;
    return c;
  }
  char32_t c = (char32_t{lead} & 0x07) << 18 | (char32_t{byte(1)} & 0x3F) << 12 |
               (char32_t{byte(2)} & 0x3F) << 6 | (byte(3) & 0x3F);
  at += 4;
  return c;
}

std::size_t encode(char32_t c, char* out) {
  auto put = [&](std::size_t i, char32_t bits) { out[i] = static_cast<char>(bits); };
  if (c < 0x80) {
    put(0, c);
    return 1;
  }
  if (c < 0x800) {
    put(0, 0xC0 | c >> 6);
    put(1, 0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    put(0, 0xE0 | c >> 12);
    put(1, 0x80 | (c >> 6 & 0x3F));
    put(2, 0x80 | (c & 0x3F));
    return 3;
  }
  put(0, 0xF0 | c >> 18);
  put(1, 0x80 | (c >> 12 & 0x3F));
  put(2, 0x80 | (c >> 6 & 0x3F));
  put(3, 0x80 | (c & 0x3F));
  return 4;
}

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  // Counts the bytes that start a character: "čš" is four bytes and counts 2.
  for (char byte : text) count += is_continuation(byte) ? 0 : 1;
  return count;
}

std::string_view char_prefix(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  // The loop stops when the text runs out, so a count above the length returns the whole text.
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) next(text, at);
  return text.substr(0, at);
}

bool is_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t after = begin;
    if (!is_space(next(text, after))) break;
    begin = after;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Steps back from the last byte over continuation bytes to the lead byte of the last
    // character, then decodes it. The inner loop stops at begin, so it never reads into the part
    // the front loop already passed.
    std::size_t start = end - 1;
    while (start > begin && is_continuation(text[start])) --start;
    std::size_t at = start;
    if (!is_space(next(text, at))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace talvoris::search::utf8
