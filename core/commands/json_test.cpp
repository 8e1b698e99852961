/*
 * Tests the JSON helpers: the depth limit and validity checks of parse_outside_json, member order
 * and UTF-8 replacement in to_line, that to_line_exactly produces the same text as to_line, and
 * that wipe_strings zeroes string storage.
 */
#include "commands/json.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace talvoris {
namespace {

// nested(3) gives "[[[]]]", so the depth counter in parse_outside_json reaches exactly `depth`.
std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(OutsideJson, AcceptsUpToTheDepthLimitAndNoDeeper) {
  EXPECT_TRUE(parse_outside_json(nested(kMaxJsonDepth)));
  EXPECT_FALSE(parse_outside_json(nested(kMaxJsonDepth + 1)));
  // Rejected as soon as the counter passes the limit, before the parser sees the text.
  EXPECT_FALSE(parse_outside_json(nested(1'000'000)));
}

TEST(OutsideJson, BracketsInsideStringsDoNotCount) {
  // 200 '[', an escaped quote, then 200 '{' inside one string. The escaped quote must not end the
  // string, so none of the 400 brackets is counted.
  std::string text = "{\"a\":\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"}";
  auto parsed = parse_outside_json(text);
  ASSERT_TRUE(parsed);
  // 200 + 1 unescaped quote + 200 = 401 characters.
  EXPECT_EQ((*parsed)["a"].get<std::string>().size(), 401u);
}

TEST(OutsideJson, RefusesMalformedTextAndInvalidUtf8) {
  // "\"\xff\"" is invalid UTF-8, and "{} {}" has content after a complete value.
  for (std::string_view text : {"", "{", "{\"a\":}", "[1,]", "nul", "\"\xff\"", "{} {}"}) {
    EXPECT_FALSE(parse_outside_json(text)) << text;
  }
}

TEST(OutsideJson, LinesKeepMemberOrderAndReplaceInvalidUtf8) {
  Json value = Json::object();
  value["zeta"] = 1;
  value["alpha"] = std::string("a\xff");
  // The 0xFF byte becomes U+FFFD (EF BF BD), and zeta stays ahead of alpha because Json keeps
  // insertion order.
  EXPECT_EQ(to_line(value), "{\"zeta\":1,\"alpha\":\"a\xEF\xBF\xBD\"}");
}

// Secret results are written in one piece; everything else is written as
// to_line writes it.
TEST(OutsideJson, ExactLinesMatchOrdinaryLines) {
  const Json cases[] = {
      Json("QUJDRA=="), Json("TALV-1-AB12 cd34"), Json("quote \" and \\ back"), Json("line\nbreak"),
      Json("á"), Json(""), Json(nullptr), Json(42), Json::array({"a", 1}),
      Json::object({{"k", "v"}}),
  };
  for (const Json& value : cases) EXPECT_EQ(to_line_exactly(value), to_line(value)) << to_line(value);
}

TEST(OutsideJson, WipingOverwritesEveryTextButNotTheNames) {
  std::string long_secret(100, 's');
  Json value = Json::parse(R"({"password":"heslo","list":["a",{"deep":"x"}],"n":3})");
  value["long"] = long_secret;
  // Addresses and capacities are recorded first: wipe_text clears the strings but keeps their
  // buffers, so the same bytes can be checked afterwards.
  std::vector<const char*> storage = {value["password"].get_ref<const std::string&>().data(),
                                      value["long"].get_ref<const std::string&>().data()};
  std::vector<std::size_t> capacity = {value["password"].get_ref<const std::string&>().capacity(),
                                       value["long"].get_ref<const std::string&>().capacity()};
  wipe_strings(value);
  // "long" was inserted last, so it prints after "n".
  EXPECT_EQ(to_line(value), R"({"password":"","list":["",{"deep":""}],"n":3,"long":""})");
  for (std::size_t i = 0; i < storage.size(); ++i) {
    EXPECT_TRUE(std::all_of(storage[i], storage[i] + capacity[i], [](char c) { return c == 0; }));
  }
}

}  // namespace
}  // namespace talvoris
