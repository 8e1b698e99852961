/*
 * Table-driven test of valid_utf8. Each Case pairs input bytes with the exact text the function
 * must return, and the loop checks every case, naming the one that fails.
 */
#include "store/value_mapping.h"

#include <gtest/gtest.h>

namespace talvoris::store {
namespace {

// Expectations follow the Unicode standard's practice for U+FFFD
// substitution (chapter 3, "U+FFFD Substitution of Maximal Subparts").
TEST(ValidUtf8, ReplacesEachMaximalInvalidSubpartOnce) {
  // `name` only labels a failure, `bytes` is the input, and `text` is the expected output.
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // The substitution text for one invalid subpart; expected outputs are built by concatenating it
  // once per subpart.
  const std::string r = "\xef\xbf\xbd";
  // The NUL case builds its strings with an explicit length of 3, because a plain literal would
  // end at the embedded zero.
  const Case cases[] = {
      {"valid text stays", "Dobrý deň ľúbezný 😀", "Dobrý deň ľúbezný 😀"},
      {"standard's example",
       "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
       "a" + r + r + r + "b" + r + "c" + r + r + "d"},
      {"overlong form", "\xc0\xaf", r + r},
      {"surrogate", "\xed\xa0\x80", r + r + r},
      {"above U+10FFFF", "\xf4\x90\x80\x80", r + r + r + r},
      {"truncated at the end", "ok\xe2\x82", "ok" + r},
      {"lone continuation bytes", "\x80\x80", r + r},
      {"NUL is valid", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valid_utf8(c.bytes), c.text) << c.name;
  }
}

}  // namespace
}  // namespace talvoris::store
