/*
 * Tests take_instance_lock on real folders through FixedPaths, a Paths that answers every folder
 * query with one given path. The cases cover the primary instance tightening permissions, the
 * first taker creating the missing folder chain and the lock file, a lock held by a forked child
 * making the caller secondary, and broken or undeterminable data folders. In every failure case
 * the result is the default InstanceRecord: primary, but with no lock.
 */
#include "instance/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "testing/temp_folder.h"

namespace talvoris {
namespace {

// Every folder is the same path, so data_folder is exactly the folder the test passes in.
class FixedPaths final : public platform::Paths {
 public:
  explicit FixedPaths(std::filesystem::path data) : data_(std::move(data)) {}
  Result<std::filesystem::path> data_folder() const override { return data_; }
  Result<std::filesystem::path> documents_folder() const override { return data_; }
  std::optional<std::filesystem::path> downloads_folder() const override { return data_; }
  std::optional<std::filesystem::path> desktop_folder() const override { return data_; }
  Result<std::filesystem::path> open_copies_folder() const override { return data_; }

 private:
  std::filesystem::path data_;
};

// The file and folder start with group and world read bits (0644 and 0755); a primary take must
// cut them to owner-only through keep_private.
TEST(InstanceLock, ThePrimaryClosesFilesOthersCouldRead) {
  testing::TempFolder temp;
  std::filesystem::path data = temp.path() / "eu.talvoris.app";
  std::filesystem::create_directories(data);
  std::ofstream(data / "talvoris.db") << "x";
  std::filesystem::permissions(data / "talvoris.db", std::filesystem::perms(0644));
  std::filesystem::permissions(data, std::filesystem::perms(0755));

  FixedPaths paths(data);
  InstanceRecord record = take_instance_lock(paths);
  ASSERT_TRUE(record.primary);
  EXPECT_EQ(std::filesystem::status(data / "talvoris.db").permissions(), std::filesystem::perms(0600));
  EXPECT_EQ(std::filesystem::status(data).permissions(), std::filesystem::perms(0700));
}

TEST(InstanceLock, FirstTakerIsPrimaryAndCreatesTheFolderAndLockFile) {
  testing::TempFolder temp;
  // Neither "a" nor the data folder exists yet, so create_private_folders has to build the whole
  // chain before the lock file can appear.
  FixedPaths paths(temp.path() / "a" / "eu.talvoris.app");
  InstanceRecord record = take_instance_lock(paths);
  EXPECT_TRUE(record.primary);
  EXPECT_TRUE(record.lock.has_value());
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "a" / "eu.talvoris.app" / "spusteny.lock"));
}

// The child takes the lock and reports over the pipe, then pause keeps it alive holding the lock;
// the parent tries only after reading that byte.
TEST(InstanceLock, LockHeldByAnotherProcessMakesThisOneSecondary) {
  testing::TempFolder temp;
  FixedPaths paths(temp.path());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    InstanceRecord held = take_instance_lock(paths);
    char byte = held.primary ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  // This blocking read orders the two attempts: the parent's take starts only once the child has
  // its answer.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');

  // A held_elsewhere outcome gives primary false and an empty lock.
  InstanceRecord second = take_instance_lock(paths);
  EXPECT_FALSE(second.primary);
  EXPECT_FALSE(second.lock.has_value());

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // The system released the dead holder's lock.
  EXPECT_TRUE(take_instance_lock(paths).primary);
}

// The first folder lies under a plain file, so neither the folders nor the lock can be created. In
// the second, the lock name is a folder, so acquisition fails. Both must end primary and without a
// lock.
TEST(InstanceLock, AnUnusableDataFolderNeverStopsTheOnlyInstance) {
  testing::TempFolder temp;
  std::ofstream(temp.path() / "plain-file") << "x";
  std::filesystem::create_directories(temp.path() / "lock-is-folder" / "spusteny.lock");

  for (const auto& folder : {temp.path() / "plain-file" / "eu.talvoris.app",
                             temp.path() / "lock-is-folder"}) {
    InstanceRecord record = take_instance_lock(FixedPaths(folder));
    EXPECT_TRUE(record.primary) << folder;
    EXPECT_FALSE(record.lock.has_value()) << folder;
  }
}

// A data_folder error returns the default record before any file is touched.
TEST(InstanceLock, APathlessPlatformStillYieldsAPrimaryInstance) {
  class NoPaths final : public platform::Paths {
   public:
    Result<std::filesystem::path> data_folder() const override {
      return Error{"other", "Chyba súboru: domovský priečinok sa nedá určiť."};
    }
    Result<std::filesystem::path> documents_folder() const override { return data_folder(); }
    std::optional<std::filesystem::path> downloads_folder() const override { return {}; }
    std::optional<std::filesystem::path> desktop_folder() const override { return {}; }
    Result<std::filesystem::path> open_copies_folder() const override { return data_folder(); }
  };
  EXPECT_TRUE(take_instance_lock(NoPaths()).primary);
}

}  // namespace
}  // namespace talvoris
