#include "fileio/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "fileio/testing/faulty_file_system.h"
#include "testing/temp_folder.h"

namespace talvoris::fileio {
namespace {

std::string contents_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(target_, std::ios::binary) << "old content"; }

  testing::TempFolder folder_;
  std::filesystem::path target_ = folder_.path() / "data.json";
  std::filesystem::path temp_ = folder_.path() / "data.tmp";
  platform::SystemFileSystem system_;
  testing::FaultyFileSystem files_{system_};
};

TEST_F(ReplaceFileTest, WritesTheTempFileRenamesItAndSyncsTheFolder) {
  ASSERT_TRUE(replace_file(files_, target_, std::string("new\0content", 11), temp_).ok());
  EXPECT_EQ(contents_of(target_), std::string("new\0content", 11));
  EXPECT_FALSE(std::filesystem::exists(temp_));
  const std::vector<std::string> expected = {"write data.tmp", "rename data.tmp data.json",
                                             "sync " + folder_.path().filename().string()};
  EXPECT_EQ(files_.steps(), expected);

  struct stat info {};
  ASSERT_EQ(::stat(target_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ReplaceFileTest, AWriteThatStopsHalfwayLeavesTheTargetWhole) {
  files_.fail_write_after(3);
  Status status = replace_file(files_, target_, "new content", temp_);
  EXPECT_EQ(status.error(), (Error{"other", "Chyba súboru: No space left on device"}));
  EXPECT_EQ(contents_of(target_), "old content");
}

// A process that dies before any step leaves the old or the new content in
// full, never a mixture or nothing.
TEST_F(ReplaceFileTest, DyingBeforeAnyStepLeavesOldOrNewContentInFull) {
  const std::string expected_after_stop[] = {"old content", "old content", "new content"};
  for (std::size_t stop = 0; stop < 3; ++stop) {
    std::ofstream(target_, std::ios::binary) << "old content";
    platform::SystemFileSystem system;
    testing::FaultyFileSystem files(system);
    files.stop_at_step(stop);
    EXPECT_FALSE(replace_file(files, target_, "new content", temp_).ok()) << stop;
    EXPECT_EQ(contents_of(target_), expected_after_stop[stop]) << stop;
  }
}

TEST(SystemFileSystem, ReportsAMissingFileAsNoneAndOtherFailuresAsFileErrors) {
  testing::TempFolder folder;
  platform::SystemFileSystem files;

  auto missing = files.read(folder.path() / "missing.json");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());

  auto a_folder = files.read(folder.path());
  ASSERT_FALSE(a_folder.ok());
  EXPECT_EQ(a_folder.error(), (Error{"other", "Chyba súboru: Is a directory"}));

  Status no_parent = files.write_synced(folder.path() / "no" / "file", "x");
  EXPECT_EQ(no_parent.error(), (Error{"other", "Chyba súboru: No such file or directory"}));

  Status no_source = files.rename(folder.path() / "missing", folder.path() / "other");
  EXPECT_EQ(no_source.error(), (Error{"other", "Chyba súboru: No such file or directory"}));

  ASSERT_TRUE(files.write_synced(folder.path() / "file", "abc").ok());
  auto read = files.read(folder.path() / "file");
  ASSERT_TRUE(read.ok() && read->has_value());
  EXPECT_EQ(**read, "abc");
}

}  // namespace
}  // namespace talvoris::fileio
