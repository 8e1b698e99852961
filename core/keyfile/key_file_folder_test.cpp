/*
 * Tests loading, saving and refreshing the key file pair in a real temporary folder.
 * FaultyFileSystem wraps the system file system to record each write, rename and folder sync, and
 * can stop before a chosen step or cut a write short. The fixture holds two sample key files that
 * differ only in by_password, their precomputed texts, and helpers that read or write a file's raw
 * bytes. The tests pin the exact six-step order of a save and check which of the two files holds
 * the old or the new text when the save stops before each step.
 */
#include "keyfile/key_file_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fileio/testing/faulty_file_system.h"
#include "testing/temp_folder.h"

namespace talvoris::keyfile {
namespace {

// The KDF parameters are the lowest kdf_params_usable accepts, with a 16-byte salt, so the text
// parses back to an equal KeyFile.
KeyFile sample(std::string by_password) {
  return {{{19456, 2, 1}, "AAECAwQFBgcICQoLDA0ODw=="},
          std::move(by_password),
          "cmVjb3Zlcnk=",
          12,
          "ZGI=",
          "c2VjcmV0",
          std::nullopt,
          false};
}

class KeyFileFolderTest : public ::testing::Test {
 protected:
  std::string read(std::string_view name) const {
    std::ifstream in(folder_.path() / name, std::ios::binary);
    // "(missing)" never equals a key file text, so an absent file shows as a mismatch, not as an
    // empty string.
    if (!in) return "(missing)";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(std::string_view name, std::string_view text) const {
    std::ofstream(folder_.path() / name, std::ios::binary) << text;
  }

  testing::TempFolder folder_;
  platform::SystemFileSystem system_;
  const KeyFile old_ = sample("b2xk");
  const KeyFile new_ = sample("bmV3");
  const std::string old_text_ = key_file_text(old_);
  const std::string new_text_ = key_file_text(new_);
};

// Runs through the states in turn: no file, a valid file, a truncated one that is damaged, and a
// folder in the key file's place, which gives a file error carrying the system's text.
TEST_F(KeyFileFolderTest, LoadTellsMissingFromDamagedFromUnreadable) {
  auto missing = load_key_file(system_, folder_.path());
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());

  write("kluce.json", old_text_);
  auto loaded = load_key_file(system_, folder_.path());
  ASSERT_TRUE(loaded.ok() && loaded->has_value());
  EXPECT_EQ(**loaded, old_);

  // Half of the text is incomplete JSON, which the parser discards.
  write("kluce.json", old_text_.substr(0, old_text_.size() / 2));
  auto damaged = load_key_file(system_, folder_.path());
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error().message, "Súbor kľúčov je poškodený alebo neznámej verzie.");

  std::filesystem::remove(folder_.path() / "kluce.json");
  std::filesystem::create_directory(folder_.path() / "kluce.json");
  auto unreadable = load_key_file(system_, folder_.path());
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error(), (Error{"other", "Chyba súboru: Is a directory"}));
}

TEST_F(KeyFileFolderTest, SaveReplacesTheBackupFirstAndTheKeyFileSecond) {
  testing::FaultyFileSystem files(system_);
  ASSERT_TRUE(save_key_file(files, folder_.path(), new_).ok());
  EXPECT_EQ(read("kluce.json"), new_text_);
  EXPECT_EQ(read("kluce.bak"), new_text_);
  // Exactly two entries remain, so no temporary file from replace_file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            2);

  // Each replacement ends by syncing the containing folder, recorded under the folder's own name.
  const std::string sync = "sync " + folder_.path().filename().string();
  const std::vector<std::string> expected = {
      "write kluce.bak.*.tmp",  "rename kluce.bak.*.tmp kluce.bak",   sync,
      "write kluce.json.*.tmp", "rename kluce.json.*.tmp kluce.json", sync,
  };
  EXPECT_EQ(files.steps(), expected);
}

// Whatever step the process dies before, one of the two files still holds a
// complete key file, and a save interrupted between the two renames leaves
// the new file in the backup and the old one in "kluce.json".
TEST_F(KeyFileFolderTest, AnInterruptedSaveAlwaysLeavesACompleteKeyFile) {
  // Step numbers follow the expected list above: 0 and 1 write and rename the copy, 2 syncs, 3 and
  // 4 write and rename "kluce.json", and 5 syncs. Stopping before 2 means the copy was already
  // renamed, so it is new. Stopping before 5 leaves both files new, yet the save still reports
  // failure.
  struct Case {
    std::size_t stop_before_step;
    bool key_file_is_new;
    bool backup_is_new;
  };
  const Case cases[] = {
      {0, false, false}, {1, false, false}, {2, false, true},
      {3, false, true},  {4, false, true},  {5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop_before_step);
    write("kluce.json", old_text_);
    write("kluce.bak", old_text_);
    testing::FaultyFileSystem files(system_);
    files.stop_at_step(c.stop_before_step);

    Status saved = save_key_file(files, folder_.path(), new_);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message.rfind("Chyba súboru: ", 0), 0u);
    EXPECT_EQ(read("kluce.json"), c.key_file_is_new ? new_text_ : old_text_);
    EXPECT_EQ(read("kluce.bak"), c.backup_is_new ? new_text_ : old_text_);
  }
}

// The cut-short write never reaches its rename, so the save stops with the system's error before
// either file is replaced.
TEST_F(KeyFileFolderTest, AWriteCutShortNeverReachesEitherFile) {
  write("kluce.json", old_text_);
  write("kluce.bak", old_text_);
  testing::FaultyFileSystem files(system_);
  files.fail_write_after(20);
  EXPECT_EQ(save_key_file(files, folder_.path(), new_).error(),
            (Error{"other", "Chyba súboru: No space left on device"}));
  EXPECT_EQ(read("kluce.json"), old_text_);
  EXPECT_EQ(read("kluce.bak"), old_text_);
}

TEST_F(KeyFileFolderTest, RefreshBackupCopyWritesOnlyWhenTheCopyDiffers) {
  // Three steps are one replacement (write, rename, sync); zero means nothing was written. The
  // "backup damaged" case shows the comparison is on text.
  struct Case {
    const char* what;
    std::optional<std::string> key_file, backup;
    std::string backup_after;
    std::size_t steps;
  };
  const Case cases[] = {
      {"backup missing", old_text_, std::nullopt, old_text_, 3},
      {"backup stale", new_text_, old_text_, new_text_, 3},
      {"backup damaged", old_text_, "{", old_text_, 3},
      {"backup equal", old_text_, old_text_, old_text_, 0},
      {"no key file", std::nullopt, old_text_, old_text_, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder_.path() / "kluce.json");
    std::filesystem::remove(folder_.path() / "kluce.bak");
    if (c.key_file) write("kluce.json", *c.key_file);
    if (c.backup) write("kluce.bak", *c.backup);
    testing::FaultyFileSystem files(system_);
    refresh_backup_copy(files, folder_.path());
    EXPECT_EQ(read("kluce.bak"), c.backup_after);
    EXPECT_EQ(files.steps().size(), c.steps);
  }
}

TEST_F(KeyFileFolderTest, RefreshBackupCopyIgnoresFailures) {
  write("kluce.json", new_text_);
  write("kluce.bak", old_text_);
  testing::FaultyFileSystem files(system_);
  // Stopping before step 1, the rename, leaves the copy old. The failure does not escape
  // refresh_backup_copy.
  files.stop_at_step(1);
  refresh_backup_copy(files, folder_.path());
  EXPECT_EQ(read("kluce.json"), new_text_);
  EXPECT_EQ(read("kluce.bak"), old_text_);
}

}  // namespace
}  // namespace talvoris::keyfile
