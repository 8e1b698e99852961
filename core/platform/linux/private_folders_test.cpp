/*
 * Checks that create_private_folders makes each missing level mode 0700, leaves folders that
 * already exist as they were, and fails below a regular file. It also checks that keep_private
 * strips group and other bits across a whole tree while a linked file and a linked folder outside
 * it keep their modes.
 */
#include "platform/private_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace talvoris::platform {
namespace {

namespace fs = std::filesystem;

// lstat reports a link's own mode rather than its target's, and the 07777 mask drops the file-type
// bits, leaving permissions plus setuid, setgid and sticky.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The file is first created with a umask-derived mode, so chmod afterwards sets the exact mode
// under test.
void write_with_mode(const fs::path& file, unsigned mode) {
  std::ofstream(file) << "x";
  ::chmod(file.c_str(), mode);
}

TEST(PrivateFolders, NewFoldersAreTheOwnersAloneAndOldOnesKeepTheirMode) {
  testing::TempFolder temp;
  fs::path existing = temp.path() / "existing";
  fs::create_directory(existing);
  ::chmod(existing.c_str(), 0755);

  // An empty error_code converts to false, so ASSERT_FALSE means the call succeeded.
  ASSERT_FALSE(create_private_folders(existing / "a" / "b"));
  EXPECT_EQ(mode_of(existing), 0755u);
  EXPECT_EQ(mode_of(existing / "a"), 0700u);
  EXPECT_EQ(mode_of(existing / "a" / "b"), 0700u);
  EXPECT_FALSE(create_private_folders(existing / "a" / "b")) << "an existing folder is no failure";

  write_with_mode(temp.path() / "file", 0600);
  // The recursion reaches temp/file, where mkdir gets EEXIST and counts that as success; the next
  // mkdir of temp/file/below then fails, and that error is returned.
  EXPECT_TRUE(create_private_folders(temp.path() / "file" / "below"));
}

TEST(PrivateFolders, KeepPrivateClosesTheTreeButNeverFollowsALink) {
  testing::TempFolder temp;
  fs::path root = temp.path() / "data";
  fs::create_directories(root / "kartoteky" / "skola");
  ::chmod(root.c_str(), 0755);
  ::chmod((root / "kartoteky").c_str(), 0775);
  ::chmod((root / "kartoteky" / "skola").c_str(), 0755);
  write_with_mode(root / "talvoris.db", 0644);
  write_with_mode(root / "kartoteky" / "skola" / "talvoris.db-wal", 0664);
  // Only group and other bits go, so 0755 becomes 0700 and the owner keeps execute.
  write_with_mode(root / "spustitelny", 0755);
  fs::path outside = temp.path() / "outside.txt";
  write_with_mode(outside, 0644);
  // The link points outside root; the expected 0644 for outside.txt shows the target was not
  // changed through the link.
  fs::create_symlink(outside, root / "odkaz");
  fs::create_directory(temp.path() / "outside-folder");
  ::chmod((temp.path() / "outside-folder").c_str(), 0755);
  fs::create_directory_symlink(temp.path() / "outside-folder", root / "odkaz-na-priecinok");

  keep_private(root);

  const struct {
    fs::path path;
    unsigned mode;
  } expected[] = {
      {root, 0700},
      {root / "kartoteky", 0700},
      {root / "kartoteky" / "skola", 0700},
      {root / "talvoris.db", 0600},
      {root / "kartoteky" / "skola" / "talvoris.db-wal", 0600},
      {root / "spustitelny", 0700},
      {outside, 0644},
      {temp.path() / "outside-folder", 0755},
  };
  // Streaming the path names the entry whose mode differs.
  for (const auto& [path, mode] : expected) EXPECT_EQ(mode_of(path), mode) << path;
}

}  // namespace
}  // namespace talvoris::platform
