/*
 * Tests the search's text path in the order the search runs it: fold the text, build Terms from
 * the query, find the occurrences of the terms, then cut an excerpt of marked and unmarked pieces.
 * The helpers fold through a SecretText and match on its view, so the cases go through the same
 * buffer type the search uses. Folding must turn each character into exactly one character, so
 * occurrence and excerpt positions count characters of the original text even where folding
 * changes byte lengths.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "search/excerpt.h"
#include "search/folding.h"
#include "search/matching.h"
#include "search/utf8_text.h"

namespace talvoris::search {
namespace {

// Copies the folded buffer out as a plain string so EXPECT_EQ can compare it and print it.
std::string folded(std::string_view text) {
  SecretText out;
  fold_into(text, out);
  return std::string(out.view());
}

// Only the text is folded here, because Terms folds the query itself (see the Terms cases below).
// Through value_or, a failed search and a search that finds nothing both give an empty vector.
std::vector<Occurrence> found(std::string_view text, std::string_view query) {
  Terms terms(query);
  SecretText folded_text;
  fold_into(text, folded_text);
  return find_occurrences(folded_text.view(), terms).value_or(std::vector<Occurrence>{});
}

TEST(Folding, LowersAndStripsTheAccentsOfTheTable) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Upper case is lowered first and then stripped of its accent. Characters the table does not
  // cover only change case. A character whose lower case would be longer than one character is
  // left as it is.
  const Case cases[] = {
      {"àáâãäåą", "aaaaaaa"},
      {"çćč", "ccc"},
      {"ď", "d"},
      {"èéêëęě", "eeeeee"},
      {"ìíîï", "iiii"},
      {"ĺľł", "lll"},
      {"ñńň", "nnn"},
      {"òóôõöøő", "ooooooo"},
      {"ŕř", "rr"},
      {"śš", "ss"},
      {"ť", "t"},
      {"ùúûüůű", "uuuuuu"},
      {"ýÿ", "yy"},
      {"źżž", "zzz"},
      {"ÁČĎÉÍĹĽŇÓÔŔŠŤÚÝŽŸ", "acdeillnoorstuyzy"},
      {"Pánik PANIKA", "panik panika"},
      // Kept after lower-casing only.
      {"ÆæßẞΣЖ", "ææßßσж"},
      // Its lower case is two characters, so it stays as it is.
      {"İ", "İ"},
      // Two bytes whose lower case takes three: characters, not bytes, count.
      {"Ⱥ", "ⱥ"},
      {"č1-!?\t\n", "c1-!?\t\n"},
      {"😀 𐐀", "😀 𐐨"},
  };
  for (const Case& c : cases) EXPECT_EQ(folded(c.text), c.expected) << c.text;
}

// Walks every Unicode scalar value and skips surrogates, which UTF-8 cannot encode. The first
// assertion limits growth to half again: for example, Ⱥ takes 2 bytes and ⱥ takes 3, so 3 × 2 ≤ 2
// × 3 holds exactly.
TEST(Folding, MapsEveryCharacterToOneCharacterAtMostHalfAgainAsLong) {
  char original[4];
  char result[4];
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::size_t before = utf8::encode(c, original);
    std::size_t after = utf8::encode(fold(c), result);
    ASSERT_LE(after * 2, before * 3) << std::hex << static_cast<unsigned>(c);
    // One character in gives one character out, which keeps character positions in the folded text
    // equal to those in the original.
    ASSERT_EQ(utf8::char_count(folded(std::string_view(original, before))), 1u);
  }
}

// Every character of Unicode 14 that folding changes, as "cp:folded" lines,
// digested. The vector comes from Python's own case mapping (lower(), kept
// when longer than one character) and the accent table, run over the same
// characters:
//   for cp in all code points, assigned in unicodedata 14.0.0:
//     low = chr(cp).lower(); f = low if len(low) == 1 else chr(cp)
//     f = accents.get(f, f); if f != chr(cp): digest(f"{cp:x}:{ord(f):x}\n")
TEST(Folding, AgreesWithAnIndependentCaseMappingOnAllOfUnicode14) {
  // The expected value is an opaque SHA-256 digest of the changed-characters lines. The count
  // checked at the end tells a changed set apart from a changed mapping.
  constexpr std::string_view kPythonDigest =
      "03f1d9d717418832d8c012db9c841e4bffe224ef85dc5442a669e7e840b372bf";
  const UVersionInfo unicode14 = {14, 0, 0, 0};
  EVP_MD_CTX* digest = EVP_MD_CTX_new();
  EVP_DigestInit_ex(digest, EVP_sha256(), nullptr);
  int changed = 0;
  // Only characters assigned by Unicode 14 or earlier are fed in. ICU reports age 0.0 for
  // unassigned code points. memcmp on the four version bytes compares the major number first, so
  // any later age is skipped.
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    UVersionInfo age;
    u_charAge(static_cast<UChar32>(c), age);
    bool assigned = age[0] != 0 || age[1] != 0;
    if (!assigned || std::memcmp(age, unicode14, sizeof age) > 0) continue;
    char32_t folded = fold(c);
    if (folded == c) continue;
    char line[32];
    // Lower-case hex with no padding, one line per character in code-point order, so the bytes
    // match the Python formatting exactly. The longest line, 10ffff:10ffff plus a newline, is 14
    // characters and fits in 32.
    int length = std::snprintf(line, sizeof line, "%x:%x\n", static_cast<unsigned>(c),
                               static_cast<unsigned>(folded));
    EVP_DigestUpdate(digest, line, static_cast<std::size_t>(length));
    ++changed;
  }
  unsigned char bytes[32];
  unsigned int size = 0;
  EVP_DigestFinal_ex(digest, bytes, &size);
  EVP_MD_CTX_free(digest);
  std::string hex;
  // The digest is turned into lower-case hex, two characters per byte, to compare with the
  // constant.
  for (unsigned i = 0; i < size; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  EXPECT_EQ(changed, 1482);
  EXPECT_EQ(hex, kPythonDigest);
}

// Words are split on Unicode white space, which includes the no-break space, and words of one
// character such as "a" or "č" are dropped. Punctuation stays part of its word. İ does not fold,
// so "İstanbul" is kept as typed.
TEST(Terms, AreFoldedWordsOfAtLeastTwoCharacters) {
  struct Case {
    std::string query;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Pánik", {"panik"}},
      {"a b", {}},
      {"  strach\u00A0 tma\t\nč ", {"strach", "tma"}},
      {"ži-vot, (úzkosť)", {"zi-vot,", "(uzkost)"}},
      {"İstanbul", {"İstanbul"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Terms(c.query).words(), c.words) << c.query;
}

// Every term must occur, or the result is empty: "strach tma" finds nothing in "strach".
// Occurrences are half-open character ranges and may be prefixes of longer words, as "panik" in
// "panika" gives {0, 5}. One term does not overlap itself, so "aa" in "aaaa" gives {0,2} and {2,4}
// but not {1,3}.
TEST(Matching, FindsEveryTermOrNothing) {
  struct Case {
    std::string text;
    std::string query;
    std::vector<Occurrence> expected;
  };
  const Case cases[] = {
      {"Pánik … PANIKA", "panik", {{0, 5}, {8, 13}}},
      {"panika", "Pánik", {{0, 5}}},
      {"aaaa", "aa", {{0, 2}, {2, 4}}},
      {"strach", "strach tma", {}},
      {"tma a strach", "strach tma", {{0, 3}, {6, 12}}},
      // Different terms may overlap; sorted by start, then end.
      {"panika", "anik pan", {{0, 3}, {1, 5}}},
      {"panika", "panika pan", {{0, 3}, {0, 6}}},
      // Positions stay those of the original, whatever the characters fold to.
      {"İİ ȺȺ panika", "panik", {{6, 11}}},
      {"İSTANBUL a istanbul", "İstanbul", {{0, 8}}},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.text, c.query), c.expected) << c.text;
}

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

// The cases show a window running from 60 characters before the first occurrence to 130 characters
// after its start. In the middle case that is 100 − 60 = 40 to 100 + 130 = 230, which gives 60
// x's, the mark, and "a" plus 124 y's. An ellipsis stands for text cut on either side. Overlapping
// occurrences split into adjoining marked pieces, so no character is shown twice.
TEST(Excerpt, ShowsTheWindowAroundTheFirstOccurrenceWithEachCharacterOnce) {
  struct Case {
    std::string name;
    std::string text;
    std::vector<Occurrence> occurrences;
    std::vector<Piece> pieces;
  };
  const std::string tail = repeated('y', 200);
  const Case cases[] = {
      {"at the very start", "panika a strach", {{0, 5}}, {{"panik", true}, {"a a strach", false}}},
      {"at character 40: no leading ellipsis",
       repeated('x', 40) + "panika",
       {{40, 45}},
       {{repeated('x', 40), false}, {"panik", true}, {"a", false}}},
      {"in the middle of a long text",
       repeated('x', 100) + "panika" + tail,
       {{100, 105}},
       {{"…", false},
        {repeated('x', 60), false},
        {"panik", true},
        {"a" + repeated('y', 124), false},
        {"…", false}}},
      {"near the end", repeated('x', 20) + "pan", {{20, 23}}, {{repeated('x', 20), false}, {"pan", true}}},
      {"two terms overlapping",
       "panika",
       {{0, 3}, {1, 5}},
       {{"pan", true}, {"ik", true}, {"a", false}}},
      {"an occurrence inside one already marked", "panika", {{0, 6}, {2, 4}}, {{"panika", true}}},
      {"an occurrence past the window",
       "ab" + repeated('x', 198) + "ab" + repeated('x', 10),
       {{0, 2}, {200, 202}},
       {{"ab", true}, {repeated('x', 128), false}, {"…", false}}},
      {"an occurrence cut at the window's end",
       "ab" + repeated('x', 127) + "abcd",
       {{0, 2}, {129, 133}},
       {{"ab", true}, {repeated('x', 127), false}, {"a", true}, {"…", false}}},
      {"characters, not bytes",
       "čšžťď panika ľ",
       {{6, 11}},
       {{"čšžťď ", false}, {"panik", true}, {"a ľ", false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(excerpt(c.text, c.occurrences), c.pieces) << c.name;
}

// The pieces here come from real matching rather than hand-written positions, and the window
// starts 60 characters before position 100. characters() takes a half-open character range: 5 to
// 10 of "žltá panika" is "panik", though "žltá" is six bytes long.
TEST(Excerpt, OfTheEdgeCasesOfThePositions) {
  std::string text = repeated('x', 100) + "panika";
  auto pieces = excerpt(text, found(text, "panik"));
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0], (Piece{"…", false}));
  EXPECT_EQ(pieces[1].text.size(), 60u);
  EXPECT_EQ(characters("žltá panika", 5, 10), "panik");
}

}  // namespace
}  // namespace talvoris::search
