/*
 * Checks replace_file through a FaultyFileSystem that wraps the real one and records each step.
 * The tests cover the order of steps and the new file's permissions, a disk that fills mid-write,
 * and failures that must leave no temporary file. They also cover a user's own .tmp file and a
 * stop before each step. A last test covers how SystemFileSystem reports missing files and file
 * errors.
 */
#include "fileio/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "fileio/testing/faulty_file_system.h"
#include "testing/temp_folder.h"

namespace talvoris::fileio {
namespace {

// Names in `folder` that end in ".tmp".
std::vector<std::string> temp_files_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp")) names.push_back(name);
  }
  return names;
}

std::string contents_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  // Each test starts with the target holding "old content".
  void SetUp() override { std::ofstream(target_, std::ios::binary) << "old content"; }

  testing::TempFolder folder_;
  std::filesystem::path target_ = folder_.path() / "data.json";
  platform::SystemFileSystem system_;
  // Wraps the real file system, so the disk really changes while every step is recorded.
  testing::FaultyFileSystem files_{system_};
};

TEST_F(ReplaceFileTest, WritesTheTempFileRenamesItAndSyncsTheFolder) {
  // Eleven bytes with a NUL inside must arrive intact.
  ASSERT_TRUE(replace_file(files_, target_, std::string("new\0content", 11)).ok());
  EXPECT_EQ(contents_of(target_), std::string("new\0content", 11));
  EXPECT_EQ(temp_files_in(folder_.path()), std::vector<std::string>{});
  // The temporary file's random name shows as "data.json.*.tmp".
  const std::vector<std::string> expected = {"write data.json.*.tmp",
                                             "rename data.json.*.tmp data.json",
                                             "sync " + folder_.path().filename().string()};
  EXPECT_EQ(files_.steps(), expected);

  struct stat info {};
  ASSERT_EQ(::stat(target_.c_str(), &info), 0);
  // The new file is readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ReplaceFileTest, AWriteThatStopsHalfwayLeavesTheTargetWhole) {
  // The temporary file gets just "new" before the write fails, so the target keeps its old
  // content.
  files_.fail_write_after(3);
  Status status = replace_file(files_, target_, "new content");
  EXPECT_EQ(status.error(), (Error{"other", "Chyba súboru: No space left on device"}));
  EXPECT_EQ(contents_of(target_), "old content");
  EXPECT_EQ(temp_files_in(folder_.path()), std::vector<std::string>{});
}

// The temporary file may hold an export in plain text, in a folder that is
// synchronised elsewhere: no failure leaves it behind.
TEST_F(ReplaceFileTest, AFailedReplacementLeavesNoTemporaryFile) {
  struct Case {
    const char* what;
    std::filesystem::path target;
    std::string message;
  };
  // Renaming over a folder fails with "Is a directory" after the temporary file is already
  // written.
  std::filesystem::create_directory(folder_.path() / "a folder.pdf");
  const Case cases[] = {
      {"target is a folder", folder_.path() / "a folder.pdf", "Chyba súboru: Is a directory"},
      {"folder is missing", folder_.path() / "missing" / "x.pdf",
       "Chyba súboru: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A plain SystemFileSystem is enough here, since the failures come from the disk itself.
    platform::SystemFileSystem files;
    EXPECT_EQ(replace_file(files, c.target, "plain text").error(), (Error{"other", c.message}));
    EXPECT_EQ(temp_files_in(folder_.path()), std::vector<std::string>{});
  }
}

// A user's own file that looks like a temporary file is not ours to write.
TEST_F(ReplaceFileTest, AUsersOwnTmpFileIsNeverTouched) {
  std::ofstream(folder_.path() / "data.json.tmp", std::ios::binary) << "the user's own";
  // Three runs prove that the random temporary names never take the user's "data.json.tmp".
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(replace_file(files_, target_, "new content").ok());
  EXPECT_EQ(contents_of(folder_.path() / "data.json.tmp"), "the user's own");
  EXPECT_EQ(temp_files_in(folder_.path()), std::vector<std::string>{"data.json.tmp"});
  EXPECT_EQ(contents_of(target_), "new content");
}

// A process that dies before any step leaves the old or the new content in
// full, never a mixture or nothing.
TEST_F(ReplaceFileTest, DyingBeforeAnyStepLeavesOldOrNewContentInFull) {
  // Stopping before the write (0) or the rename (1) leaves the old content, while stopping before
  // the folder sync (2) comes after the rename and leaves the new.
  const std::string expected_after_stop[] = {"old content", "old content", "new content"};
  for (std::size_t stop = 0; stop < 3; ++stop) {
    std::ofstream(target_, std::ios::binary) << "old content";
    platform::SystemFileSystem system;
    testing::FaultyFileSystem files(system);
    files.stop_at_step(stop);
    // Each stop still makes the call fail, even where the new content is already in place.
    EXPECT_FALSE(replace_file(files, target_, "new content").ok()) << stop;
    EXPECT_EQ(contents_of(target_), expected_after_stop[stop]) << stop;
  }
}

TEST(SystemFileSystem, ReportsAMissingFileAsNoneAndOtherFailuresAsFileErrors) {
  testing::TempFolder folder;
  platform::SystemFileSystem files;

  // A missing file counts as success with no content, not as an error.
  auto missing = files.read(folder.path() / "missing.json");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());

  auto a_folder = files.read(folder.path());
  ASSERT_FALSE(a_folder.ok());
  EXPECT_EQ(a_folder.error(), (Error{"other", "Chyba súboru: Is a directory"}));

  // Writing where the folder does not exist is a file error.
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
