/*
 * Tests XdgPaths against a fixed map of environment variables instead of the process environment,
 * and against a temporary folder that stands in for the home folder. Between calls, the tests
 * write user-dirs.dirs files into that folder. Each XdgPaths is built with the `fixed`
 * environment, so its answer depends only on the entries given. The one exception is the test
 * without HOME, which falls through to the account database.
 */
#include "platform/linux/xdg_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "testing/temp_folder.h"

namespace talvoris::platform {
namespace {

// The map is captured by copy, so the returned Environment stays valid after the caller's map is
// gone. The std::less<> comparator lets find take the string_view name without building a
// std::string. A name missing from the map reads as unset (nullopt), which differs from a name set
// to "".
Environment fixed(std::map<std::string, std::string, std::less<>> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

// An absolute XDG_DATA_HOME is used as given. A relative or empty one is ignored like an unset
// one, so "relative/data" still gives /home/eva/.local/share/eu.talvoris.app.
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

// Without a HOME entry, data_folder still succeeds. Only the last component and absoluteness are
// checked, because the account's real home differs from machine to machine.
TEST(XdgPaths, WithoutHomeTheAccountDatabaseIsAsked) {
  auto folder = XdgPaths(fixed({})).data_folder();
  ASSERT_TRUE(folder);  // every account the tests run under has a home entry
  EXPECT_EQ(folder->filename(), "eu.talvoris.app");
  EXPECT_TRUE(folder->is_absolute());
}

// Four steps, each rewriting the files before the next call. With no file, the result is
// ~/Documents. A `$HOME` in a value is replaced by the HOME entry. XDG_CONFIG_HOME moves where the
// file is read from. A relative value falls back to ~/Documents.
TEST(XdgPaths, DocumentsFollowTheUsersDirectoryFile) {
  talvoris::testing::TempFolder temp;
  std::string home = temp.path().string();
  std::filesystem::create_directories(temp.path() / ".config");
  std::filesystem::create_directories(temp.path() / "cfg");
  auto write_dirs = [&](const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
  };
  auto documents = [&](std::map<std::string, std::string, std::less<>> env) {
    env["HOME"] = home;
    return XdgPaths(fixed(env)).documents_folder().value().string();
  };

  EXPECT_EQ(documents({}), home + "/Documents");
  write_dirs(temp.path() / ".config" / "user-dirs.dirs",
             "# written by xdg-user-dirs-update\n"
             "XDG_DESKTOP_DIR=\"$HOME/Plocha\"\n"
             "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
  EXPECT_EQ(documents({}), home + "/Dokumenty");
  write_dirs(temp.path() / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  // The .config file still names Dokumenty, yet the result comes from cfg. With XDG_CONFIG_HOME
  // set, its file is the one read.
  EXPECT_EQ(documents({{"XDG_CONFIG_HOME", home + "/cfg"}}), "/srv/docs");
  write_dirs(temp.path() / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative/docs\"\n");
  // The result is ~/Documents, not the Dokumenty from .config. A rejected value in the cfg file
  // therefore does not make the code consult the other file.
  EXPECT_EQ(documents({{"XDG_CONFIG_HOME", home + "/cfg"}}), home + "/Documents");
}

// One XdgPaths object is asked both before and after the file is written, so the file is read on
// each call, not once at construction. The defaults are returned even though neither folder exists
// under the temporary home.
TEST(XdgPaths, DownloadsAndDesktopComeFromTheSameFile) {
  talvoris::testing::TempFolder temp;
  std::string home = temp.path().string();
  XdgPaths paths(fixed({{"HOME", home}}));
  EXPECT_EQ(paths.downloads_folder().value().string(), home + "/Downloads");
  EXPECT_EQ(paths.desktop_folder().value().string(), home + "/Desktop");

  std::filesystem::create_directories(temp.path() / ".config");
  std::ofstream(temp.path() / ".config" / "user-dirs.dirs")
      << "XDG_DESKTOP_DIR=\"$HOME/Plocha\"\nXDG_DOWNLOAD_DIR=\"/srv/stiahnute\"\n";
  EXPECT_EQ(paths.downloads_folder().value().string(), "/srv/stiahnute");
  EXPECT_EQ(paths.desktop_folder().value().string(), home + "/Plocha");
}

// Only "run" is created, so a runtime folder that is set but missing ("gone") falls back to the
// cache location. XDG_CACHE_HOME "/c" is taken without needing to exist.
TEST(XdgPaths, OpenCopiesGoToTheRuntimeFolderWhileItExists) {
  talvoris::testing::TempFolder temp;
  std::string home = temp.path().string();
  std::filesystem::create_directories(temp.path() / "run");
  auto folder = [&](std::map<std::string, std::string, std::less<>> env) {
    env["HOME"] = home;
    return XdgPaths(fixed(env)).open_copies_folder().value().string();
  };
  EXPECT_EQ(folder({{"XDG_RUNTIME_DIR", home + "/run"}}), home + "/run/eu.talvoris.app/otvorene");
  EXPECT_EQ(folder({{"XDG_RUNTIME_DIR", home + "/gone"}}), home + "/.cache/eu.talvoris.app/otvorene");
  EXPECT_EQ(folder({{"XDG_CACHE_HOME", "/c"}}), "/c/eu.talvoris.app/otvorene");
  EXPECT_EQ(folder({}), home + "/.cache/eu.talvoris.app/otvorene");
}

}  // namespace
}  // namespace talvoris::platform
