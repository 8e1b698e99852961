#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "files/files_fixture.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;
using testing_support::args;
using testing_support::code_of;
using testing_support::FilesTest;
using testing_support::message_of;
using testing_support::pattern;

constexpr std::string_view kRefused =
    "Tento typ súboru sa z bezpečnostných dôvodov nedá otvoriť v inom programe.";

class OpenCopiesTest : public FilesTest {
 protected:
  fs::path copies_folder() const { return core.home() / ".cache" / "eu.talvoris.app" / "otvorene"; }
};

TEST_F(OpenCopiesTest, AStoredFileOpensAsAPrivateCopyUnderItsCleanedName) {
  add_client("C1");
  store("C1", "F1", pattern(5000), "../x:y?.pdf", "application/pdf");
  ok("files_open_external", args({{"fileId", "F1"}}));
  auto opened = core.opener().opened_files();
  ASSERT_EQ(opened.size(), 1u);
  const fs::path copy = opened[0];
  EXPECT_EQ(copy.filename(), "_x_y_.pdf");
  std::string folder = copy.parent_path().filename().string();
  EXPECT_EQ(folder.size(), 33u);
  EXPECT_EQ(folder[0], 'v');
  EXPECT_EQ(copy.parent_path().parent_path(), copies_folder());
  EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(copy.parent_path()).permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(copies_folder()).permissions(), fs::perms(0700));
  std::ifstream in(copy, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes, pattern(5000));

  // A second copy of the same file gets a folder of its own.
  ok("files_open_external", args({{"fileId", "F1"}}));
  EXPECT_NE(core.opener().opened_files()[1].parent_path(), copy.parent_path());
}

TEST_F(OpenCopiesTest, AnEditedCopyIsReportedOnceAndMayThenBeImported) {
  add_client("C1");
  store("C1", "F1", pattern(100), "list.docx", "application/msword");
  ok("files_open_external", args({{"fileId", "F1"}}));
  const fs::path copy = core.opener().opened_files()[0];
  EXPECT_EQ(ok("files_temp_changed"), Json::array());

  std::ofstream(copy, std::ios::app) << "upravené";
  fs::last_write_time(copy, fs::last_write_time(copy) + std::chrono::seconds(5));
  Json changed = ok("files_temp_changed");
  EXPECT_EQ(changed, Json::array({{{"file_id", "F1"}, {"path", copy.string()}}}));
  EXPECT_EQ(ok("files_temp_changed"), Json::array());
  EXPECT_EQ(code_of(core.call("files_import", args({{"path", copy.string()},
                                                    {"ownerId", "C1"},
                                                    {"fileId", "F2"}}))),
            "ok");

  ok("files_temp_clear");
  EXPECT_FALSE(fs::exists(copies_folder()));
  EXPECT_EQ(ok("files_temp_changed"), Json::array());
}

TEST_F(OpenCopiesTest, WhatCouldRunCodeIsNeverHandedToAnotherProgram) {
  add_client("C1");
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<std::uint8_t> elf = {0x7f, 'E', 'L', 'F', 2, 1, 1};
  const Case cases[] = {
      {"x.sh", pattern(10)},
      {"x.desktop", pattern(10)},
      {"spusti.SH", pattern(10)},
      {"sken.pdf", elf},
      {"poznamky.txt", {'#', '!', '/', 'b', 'i', 'n'}},
  };
  for (const auto& c : cases) {
    Outcome outcome =
        core.call("files_open_temp", args({{"name", c.name}, {"data", base64_encode(c.bytes)}}));
    EXPECT_EQ(code_of(outcome), "path") << c.name;
    EXPECT_EQ(message_of(outcome), kRefused) << c.name;
  }
  store("C1", "F1", pattern(10), "instaluj.desktop", "application/x-desktop");
  EXPECT_EQ(message_of(core.call("files_open_external", args({{"fileId", "F1"}}))), kRefused);
  EXPECT_TRUE(core.opener().opened_files().empty());
  EXPECT_TRUE(!fs::exists(copies_folder()) || fs::is_empty(copies_folder()));

  ok("files_open_temp", args({{"name", "tlacivo.docx"}, {"data", base64_encode(pattern(10))}}));
  ASSERT_EQ(core.opener().opened_files().size(), 1u);
  EXPECT_EQ(core.opener().opened_files()[0].filename(), "tlacivo.docx");
  EXPECT_EQ(message_of(core.call("files_open_temp", args({{"name", "x"}, {"data", "*"}}))),
            "Neplatný obsah súboru.");
}

TEST_F(OpenCopiesTest, CopiesDoNotOutliveTheProgram) {
  add_client("C1");
  store("C1", "F1", pattern(10));
  ok("files_open_external", args({{"fileId", "F1"}}));
  ASSERT_TRUE(fs::exists(core.opener().opened_files()[0]));
  core.restart();
  EXPECT_FALSE(fs::exists(copies_folder()));
}

}  // namespace
}  // namespace talvoris::files
