/*
 * Drives the backup commands through TestCore with JSON arguments, checking outcome codes and
 * messages against a real file system under the core's home folder. Helpers write archives, list
 * names, create chunks with keys derived from the same secret the practice is created with, and
 * age files against the core's clock. The tests cover where the backup folder lands, thinning,
 * listing and reading, discarding under the vault lock, chunk collection, and chunk queries.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "backup/backup_messages.h"
#include "backup/chunk_folder.h"
#include "backup/testing/archive_fixtures.h"
#include "backup/testdata/known_answers.h"
#include "encoding/base64.h"
#include "platform/random.h"
#include "testing/outcomes.h"
#include "testing/test_core.h"

namespace talvoris::backup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::args;
using fixtures::archive_name;
using fixtures::archive_text;
using fixtures::put;
using testing::code_of;
using testing::file_text;
using testing::message_of;

// Thirty-two bytes of 7, base64-encoded; `chunk` derives its keys from the same bytes.
const std::string kSecret = base64_encode(std::vector<std::uint8_t>(32, 7));

class BackupCommands : public ::testing::Test {
 protected:
  // Creates the vault, which also leaves it unlocked.
  void create_practice() {
    ASSERT_EQ(code_of(core.call("vault_create",
                                args({{"password", "správne heslo 1"}, {"secret", kSecret}}))),
              "ok");
  }

  // Fails the test unless the outcome is "ok", and returns its JSON result or an empty Json when
  // there is none.
  Json ok(std::string name, Json arguments = Json::object()) {
    Outcome outcome = core.call(name, std::move(arguments));
    EXPECT_EQ(code_of(outcome), "ok") << name << ": " << message_of(outcome);
    auto* result = std::get_if<Json>(&outcome);
    return result ? *result : Json();
  }

  Outcome write(const std::string& name, const std::string& contents) {
    return core.call("backup_write", args({{"name", name}, {"contents", contents}}));
  }

  std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (const auto& entry : ok("backup_list")) names.push_back(entry["name"]);
    return names;
  }

  // A chunk of `text` in the backup folder, as the file store puts it there.
  std::string chunk(std::string_view text) {
    auto keys = ChunkKeys::derive(std::vector<std::uint8_t>(32, 7)).value();
    platform::SystemRandom random;
    return put_chunk(files, backups() / "kusky", keys,
                     {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, random)
        .value()
        .name;
  }

  // Sets the file's modification time to the core clock's wall time minus `by`, so collection sees
  // it as that old.
  void age(const fs::path& file, std::chrono::hours by) {
    fs::last_write_time(file, std::chrono::file_clock::from_sys(core.clock().wall() - by));
  }

  // The folder used when no user-dirs file moves the documents folder.
  fs::path backups() const { return core.home() / "Documents" / "Talvoris zálohy"; }

  testing::TestCore core;
  platform::SystemFileSystem files;
};

// The folder follows the user-dirs entry, then gains the new catalogue's subfolder once one is
// added; the write lands there and the default documents folder is never created.
TEST_F(BackupCommands, TheBackupFolderIsInTheUsersDocuments) {
  EXPECT_EQ(ok("backup_folder"), backups().string());
  put(core.home() / ".config" / "user-dirs.dirs",
      "# user dirs\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
  const fs::path documents = core.home() / "Dokumenty" / "Talvoris zálohy";
  EXPECT_EQ(ok("backup_folder"), documents.string());
  ASSERT_EQ(code_of(core.call("catalog_add", args({{"name", "Škola"}}))), "ok");
  EXPECT_EQ(ok("backup_folder"), (documents / "skola").string());
  EXPECT_EQ(ok("backup_write", args({{"name", archive_name("2026-01-05-1030")}, {"contents", "{}"}})),
            (documents / "skola" / archive_name("2026-01-05-1030")).string());
  EXPECT_FALSE(fs::exists(core.home() / "Documents"));
}

// Writing sixty archives with thinning must leave exactly the known kept set, and never more than
// 16 archives.
TEST_F(BackupCommands, SixtyDailyBackupsLeaveWhatTheRuleKeeps) {
  const std::string copy = archive_name("kopia");
  ASSERT_EQ(code_of(write(copy, "{}")), "ok");
  for (std::string_view name : known_answers::kSixtyDays) {
    ASSERT_EQ(code_of(write(std::string(name), archive_text({}))), "ok") << name;
  }
  // The known answers run oldest first and backup_list returns newest first, so they are reversed.
  std::vector<std::string> expected(std::rbegin(known_answers::kKeptAfterSixtyDays),
                                    std::rend(known_answers::kKeptAfterSixtyDays));
  expected.insert(expected.begin(), copy);  // "kopia" sorts after every date
  EXPECT_EQ(listed(), expected);
  EXPECT_LE(expected.size(), 16u);
}

// backup_list returns newest first with byte sizes: 7 for "utorok!" and 8 for "pondelok".
TEST_F(BackupCommands, ListsReadsAndRefusesUnknownNames) {
  EXPECT_EQ(ok("backup_list"), Json::array());
  ASSERT_EQ(code_of(write(archive_name("2026-01-05-1030"), "pondelok")), "ok");
  ASSERT_EQ(code_of(write(archive_name("2026-01-06-1030"), "utorok!")), "ok");
  EXPECT_EQ(to_line(ok("backup_list")),
            R"([{"name":"talvoris-zaloha-2026-01-06-1030.talvoris","size":7},)"
            R"({"name":"talvoris-zaloha-2026-01-05-1030.talvoris","size":8}])");
  EXPECT_EQ(ok("backup_read", args({{"name", archive_name("2026-01-05-1030")}})), "pondelok");

  Outcome missing = core.call("backup_read", args({{"name", archive_name("2026-01-07-1030")}}));
  EXPECT_EQ(code_of(missing), "backup");
  EXPECT_EQ(message_of(missing), message::kArchiveNotFound);
  Outcome bad = write("talvoris-zaloha-2026-01-05T10:30.talvoris", "{}");
  EXPECT_EQ(code_of(bad), "backup");
  EXPECT_EQ(message_of(bad), "Invalid backup file name: talvoris-zaloha-2026-01-05T10:30.talvoris");
}

// Discarding answers "locked" both before any vault exists and after locking; once unlocked, an
// absent name is refused without deleting, and the last name deletes the two before it.
TEST_F(BackupCommands, DiscardingNeedsTheUnlockedVaultAndAListedName) {
  for (const char* stamp : {"2026-01-05-1030", "2026-01-06-1030", "2026-01-07-1030"}) {
    ASSERT_EQ(code_of(write(archive_name(stamp), "{}")), "ok");
  }
  auto discard = [&](std::string_view stamp) {
    return core.call("backup_discard_before", args({{"name", archive_name(stamp)}}));
  };
  EXPECT_EQ(code_of(discard("2026-01-07-1030")), "locked");
  create_practice();
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  Outcome locked = discard("2026-01-07-1030");
  EXPECT_EQ(code_of(locked), "locked");
  EXPECT_EQ(message_of(locked), message::kLocked);
  ASSERT_EQ(code_of(core.call("vault_unlock", args({{"password", "správne heslo 1"}}))), "ok");

  Outcome unknown = discard("2026-01-08-1030");
  EXPECT_EQ(code_of(unknown), "backup");
  EXPECT_EQ(message_of(unknown), message::kDiscardNameUnknown);
  EXPECT_EQ(listed().size(), 3u);
  EXPECT_EQ(ok("backup_discard_before", args({{"name", archive_name("2026-01-07-1030")}})), 2);
  EXPECT_EQ(listed(), std::vector<std::string>{archive_name("2026-01-07-1030")});
}

// The referenced chunk is 72 hours old, the others 1 and 30 hours. Collection with the one-day
// grace deletes only the 30-hour chunk; immediate collection deletes the 1-hour one and never the
// referenced one.
TEST_F(BackupCommands, CollectsChunksNoArchiveNeedsAfterADay) {
  const std::string kept = chunk("v zálohe"), young = chunk("čerstvý"), old = chunk("starý");
  const fs::path kusky = backups() / "kusky";
  age(chunk_file(kusky, kept), 72h);
  age(chunk_file(kusky, young), 1h);
  age(chunk_file(kusky, old), 30h);
  ASSERT_EQ(code_of(write(archive_name("2026-12-13-1030"), archive_text({kept}))), "ok");

  EXPECT_EQ(ok("files_backup_gc", args({{"immediate", false}})), 1);
  EXPECT_FALSE(fs::exists(chunk_file(kusky, old)));
  EXPECT_TRUE(fs::exists(chunk_file(kusky, young)));

  // An archive that cannot be read stops the collection before any deletion.
  put(backups() / archive_name("2026-12-12-1030"), "{\"chunks\": [");
  Outcome refused = core.call("files_backup_gc", args({{"immediate", true}}));
  EXPECT_EQ(code_of(refused), "backup");
  EXPECT_EQ(message_of(refused),
            message::archive_unreadable(archive_name("2026-12-12-1030"), "nie je to záloha"));
  EXPECT_TRUE(fs::exists(chunk_file(kusky, young)));

  fs::remove(backups() / archive_name("2026-12-12-1030"));
  EXPECT_EQ(ok("files_backup_gc", args({{"immediate", true}})), 1);
  EXPECT_FALSE(fs::exists(chunk_file(kusky, young)));
  EXPECT_TRUE(fs::exists(chunk_file(kusky, kept)));
}

// Absent and malformed names both count as missing and report size 0; a present chunk's file is
// its text's byte count plus 32, and chunk_read returns that file base64-encoded.
TEST_F(BackupCommands, AnswersAboutChunksByName) {
  const std::string present = chunk("príloha");
  const std::string absent(64, 'c');
  const Json names = {present, absent, "nie-je-meno"};
  EXPECT_EQ(ok("backup_chunks_missing", args({{"names", names}})), (Json{absent, "nie-je-meno"}));
  EXPECT_EQ(ok("backup_chunk_sizes", args({{"names", names}})), (Json{std::string_view("príloha").size() + 32, 0, 0}));
  const std::string blob = file_text(chunk_file(backups() / "kusky", present));
  EXPECT_EQ(blob.size(), std::string_view("príloha").size() + 32);
  EXPECT_EQ(ok("backup_chunk_read", args({{"name", present}})),
            base64_encode({reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()}));
  Outcome missing = core.call("backup_chunk_read", args({{"name", absent}}));
  EXPECT_EQ(code_of(missing), "backup");
  EXPECT_EQ(message_of(missing), message::kChunkMissing);
  EXPECT_EQ(message_of(core.call("backup_chunk_read", args({{"name", "../x"}}))),
            "Invalid backup file name: ../x");
}

}  // namespace
}  // namespace talvoris::backup
