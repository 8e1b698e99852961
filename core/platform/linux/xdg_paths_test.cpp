#include "platform/linux/xdg_paths.h"

#include <gtest/gtest.h>

#include <map>

namespace talvoris::platform {
namespace {

Environment fixed(std::map<std::string, std::string, std::less<>> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

TEST(XdgPaths, DataFolderFollowsTheBaseDirectoryRules) {
  struct Case {
    std::map<std::string, std::string, std::less<>> env;
    std::string expected;
  };
  const Case cases[] = {
      {{{"HOME", "/home/eva"}}, "/home/eva/.local/share/eu.talvoris.app"},
      {{{"HOME", "/home/eva"}, {"XDG_DATA_HOME", "/data"}}, "/data/eu.talvoris.app"},
      {{{"HOME", "/home/eva"}, {"XDG_DATA_HOME", "relative/data"}},
       "/home/eva/.local/share/eu.talvoris.app"},
      {{{"HOME", "/home/eva"}, {"XDG_DATA_HOME", ""}}, "/home/eva/.local/share/eu.talvoris.app"},
  };
  for (const auto& c : cases) {
    auto folder = XdgPaths(fixed(c.env)).data_folder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->string(), c.expected);
  }
}

TEST(XdgPaths, WithoutHomeTheAccountDatabaseIsAsked) {
  auto folder = XdgPaths(fixed({})).data_folder();
  ASSERT_TRUE(folder);  // every account the tests run under has a home entry
  EXPECT_EQ(folder->filename(), "eu.talvoris.app");
  EXPECT_TRUE(folder->is_absolute());
}

}  // namespace
}  // namespace talvoris::platform
