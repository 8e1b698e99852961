#include "commands/json.h"

#include <gtest/gtest.h>

namespace talvoris {
namespace {

std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(OutsideJson, AcceptsUpToTheDepthLimitAndNoDeeper) {
  EXPECT_TRUE(parse_outside_json(nested(kMaxJsonDepth)));
  EXPECT_FALSE(parse_outside_json(nested(kMaxJsonDepth + 1)));
  EXPECT_FALSE(parse_outside_json(nested(1'000'000)));
}

TEST(OutsideJson, BracketsInsideStringsDoNotCount) {
  std::string text = "{\"a\":\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"}";
  auto parsed = parse_outside_json(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["a"].get<std::string>().size(), 401u);
}

TEST(OutsideJson, RefusesMalformedTextAndInvalidUtf8) {
  for (std::string_view text : {"", "{", "{\"a\":}", "[1,]", "nul", "\"\xff\"", "{} {}"}) {
    EXPECT_FALSE(parse_outside_json(text)) << text;
  }
}

TEST(OutsideJson, LinesKeepMemberOrderAndReplaceInvalidUtf8) {
  Json value = Json::object();
  value["zeta"] = 1;
  value["alpha"] = std::string("a\xff");
  EXPECT_EQ(to_line(value), "{\"zeta\":1,\"alpha\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace
}  // namespace talvoris
