/*
 * Tests put_files and restore_file, mostly through the core's "files_backup_put" and
 * "files_backup_restore" commands, on a files fixture with two clients and the kind and created_at
 * columns added. Each test keeps files with keep or keep_practice and runs put to get the map from
 * file id to chunk names. It then checks the chunks by opening them from the backup folder's
 * "kusky", or checks the progress events, the restore results or the store's chunk count. Direct
 * builds BackupServices over a chosen file system, so put_files and restore_file can be called
 * with a VaultBasis noted earlier; the stale-vault and deleted-while-read cases need this.
 */
#include "backup/file_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "backup/backup_messages.h"
#include "backup/chunk_folder.h"
#include "backup/testing/archive_fixtures.h"
#include "fileio/testing/watched_reads.h"
#include "files/files_fixture.h"
#include "platform/linux/xdg_paths.h"
#include "state/state_messages.h"
#include "testing/outcomes.h"

namespace talvoris::backup {
namespace {

namespace fs = std::filesystem;
using files::testing_support::args;
using files::testing_support::code_of;
using files::testing_support::message_of;
using files::testing_support::pattern;

// Sizes in the tests are set against piece boundaries: 9 MiB + 5 bytes gives three chunk names and
// 4 MiB + 100 gives two, as the tests assert.
constexpr std::size_t kMiB = 1024 * 1024;

// The store's tables as the schema has them since files got a kind and a
// creation time, which decide what a backup takes and in what order.
constexpr std::string_view kBackupColumns = R"(
  ALTER TABLE files ADD COLUMN kind TEXT NOT NULL DEFAULT 'file';
  ALTER TABLE files ADD COLUMN created_at TEXT NOT NULL DEFAULT '';
)";

// The exact message a restore returns when a named chunk is absent, compared in the failure-case
// table.
std::string missing_text() { return message::chunk_file_error(message::kChunkMissing); }
std::string damaged_text() { return message::chunk_file_error(message::kChunkDamaged); }

// The keep and keep_practice helpers write the kind and created_at that put_files filters and
// orders by; the rest wrap the commands and read back the folders.
class FileBackup : public files::testing_support::FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // The columns must exist before any file is kept, because keep and keep_practice write them.
    ok("db_exec", args({{"sql", std::string(kBackupColumns)}}));
    add_client("C1");
    add_client("C2");
  }

  // A file kept as the user interface keeps it, with its kind and time.
  Json keep(const std::string& owner, const std::string& id, const std::vector<std::uint8_t>& bytes,
            const std::string& kind = "file", const std::string& created_at = "2026-12-13T09:00") {
    // The file is stored first, then its row's kind and created_at are overwritten; "recording"
    // keeps a file out of the backup.
    Json stored = store(owner, id, bytes);
    set_row("UPDATE files SET kind = ?, created_at = ? WHERE id = ?", {kind, created_at, id});
    return stored;
  }

  // A library file: the practice's own key, made on first need.
  void keep_practice(const std::string& id, const std::vector<std::uint8_t>& bytes) {
    // The wrapped practice key goes into settings as inbox_key_wrapped before the import under
    // owner "practice".
    std::string wrapped = ok("client_key_new", args({{"clientId", "practice"}}));
    set_row("INSERT INTO settings (key, value) VALUES ('inbox_key_wrapped', ?)", Json::array({wrapped}));
    Json stored = ok("files_import_bytes", args({{"ownerId", "practice"}, {"fileId", id},
                                                 {"name", "formular.docx"}, {"mime", ""},
                                                 {"data", base64_encode(bytes)}}));
    // The row is written by hand with a NULL client_id and kind 'template', and its chunks are the
    // import result's "chunks" as JSON text.
    set_row("INSERT INTO files (id, client_id, size, chunks, fingerprint, meta_sealed, kind, created_at) "
            "VALUES (?, NULL, ?, ?, '', '', 'template', '2026-12-13T09:00')",
            Json::array({id, bytes.size(), stored["chunks"].dump()}));
  }

  Json put() { return ok("files_backup_put"); }

  // Returns the raw Outcome so failing restores can be checked; a null dir means this computer's
  // own backup folder.
  Outcome restore(const std::string& owner, const std::string& id, const Json& names,
                  Json dir = nullptr) {
    return core.call("files_backup_restore", args({{"ownerId", owner},
                                                   {"fileId", id},
                                                   {"chunks", names},
                                                   {"dir", std::move(dir)}}));
  }

  // The plaintext of a file's backup chunks, opened with keys derived here
  // from the practice's recovery secret.
  std::vector<std::uint8_t> opened(const Json& names, const fs::path& folder) {
    // Pieces are opened by name and appended in the order of names; a piece that fails to open
    // fails the expectation and adds nothing, so the returned bytes then differ from the file.
    auto keys = ChunkKeys::derive(std::vector<std::uint8_t>(16, 7)).value();
    std::vector<std::uint8_t> plain;
    for (const auto& name : names) {
      std::string blob = testing::file_text(backup::chunk_file(folder, name.get<std::string>()));
      auto piece = keys.open(name.get<std::string>(),
                             {reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()});
      EXPECT_TRUE(piece.ok()) << name;
      if (piece) plain.insert(plain.end(), piece->span().begin(), piece->span().end());
    }
    return plain;
  }

  // Takes the recorded events, so each call sees only the events since the previous one, and keeps
  // the progress payloads.
  std::vector<Json> progress() {
    std::vector<Json> seen;
    for (auto& [name, payload] : core.events().take()) {
      if (name == "files-backup-progress") seen.push_back(payload);
    }
    return seen;
  }

  // Counts the .ksc files in the store folder; the restore failure test compares this count before
  // and after.
  std::size_t store_chunks() const {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(store_folder())) count += entry.path().extension() == ".ksc";
    return count;
  }

  // The backup commands over a file system of the test's choosing, for
  // calls made on a state noted earlier.
  struct Direct {
    // Only HOME resolves, to the test's home, so the backup folder falls under it; members are
    // initialized in declaration order, which puts random, paths, vault and events before
    // services, the member that uses them.
    Direct(testing::TestCore& core, platform::FileSystem& files)
        : paths([home = core.home().string()](std::string_view name) -> std::optional<std::string> {
            if (name == "HOME") return home;
            return std::nullopt;
          }),
          vault{core.state(), files, core.credentials(), random, core.clock()},
          services{vault, paths, events, {}} {}

    platform::SystemRandom random;
    platform::XdgPaths paths;
    vault::VaultServices vault;
    testing::TestCore::RecordedEvents events;
    BackupServices services;
  };

  // Captures the vault basis from the core's current state over the real file system, as a command
  // would at its start.
  Result<state::VaultBasis> noted() { return state::VaultCommit::capture(core.state(), files); }

  // The folder where chunks land when no other folder is given.
  fs::path kusky() const { return core.home() / "Documents" / "Talvoris zálohy" / "kusky"; }

  platform::SystemFileSystem files;
};

TEST_F(FileBackup, PutsEveryFileButRecordingsIntoChunksOnce) {
  // The same bytes are kept for two owners, so equal pieces must share chunk names across owners.
  const auto large = pattern(9 * kMiB + 5, 1);
  keep("C1", "A1", large, "file", "2026-12-13T09:00");
  keep("C2", "A2", large, "photo", "2026-12-13T08:00");
  keep("C1", "R1", pattern(2000, 2), "recording");
  // A zero-length practice file still gets its own chunk.
  keep_practice("L1", pattern(0));

  Json map = put();
  // Three entries: A1, A2 and L1; the recording R1 is left out.
  EXPECT_EQ(map.size(), 3u);
  EXPECT_FALSE(map.contains("R1"));
  ASSERT_EQ(map["A1"].size(), 3u);
  EXPECT_EQ(map["A1"], map["A2"]) << "equal pieces share their chunks across owners";
  EXPECT_EQ(opened(map["A1"], kusky()), large);
  EXPECT_EQ(opened(map["L1"], kusky()), std::vector<std::uint8_t>{});
  std::vector<std::string> order;
  for (const auto& [id, names] : map.items()) order.push_back(id);
  // A2 (08:00) comes first; A1 and L1 share 09:00, so their ids order them: A1 before L1.
  EXPECT_EQ(order, (std::vector<std::string>{"A2", "A1", "L1"})) << "by creation, then id";

  auto reported = progress();
  ASSERT_FALSE(reported.empty());
  // The pattern repeats, so the two full pieces are one chunk; the empty
  // file is another.
  EXPECT_EQ(map["A1"][0], map["A1"][1]);
  // done and total count only A1 and A2, since L1 is empty and R1 is skipped; written is 3: the
  // repeated full piece, the tail and the empty file's chunk, while A2 reuses A1's chunks.
  EXPECT_EQ(reported.back(), (Json{{"done", 2 * large.size()}, {"total", 2 * large.size()}, {"written", 3}}));
  EXPECT_EQ(reported.size(), 3u) << "after each file";

  // Again: nothing is written, but a chunk cut short is.
  const fs::path cut = backup::chunk_file(kusky(), map["A1"][1].get<std::string>());
  // Cutting one byte off a chunk makes the second put write that chunk again (written 1) and
  // return the same map.
  fs::resize_file(cut, fs::file_size(cut) - 1);
  EXPECT_EQ(put(), map);
  EXPECT_EQ(progress().back()["written"], 1);
  EXPECT_EQ(opened(map["A1"], kusky()), large);
}

TEST_F(FileBackup, RestoresAFileFromItsChunksHereOrFromAnotherFolder) {
  const auto bytes = pattern(4 * kMiB + 100, 3);
  Json original = keep("C1", "A1", bytes);
  Json names = put()["A1"];

  // Restored under a new id B1 for the same owner, so the fingerprint matches the original's.
  Json restored = ok("files_backup_restore",
                     args({{"ownerId", "C1"}, {"fileId", "B1"}, {"chunks", names}, {"dir", nullptr}}));
  EXPECT_EQ(restored["size"], bytes.size());
  EXPECT_EQ(restored["fingerprint"], original["fingerprint"]);
  EXPECT_EQ(restored["chunks"].size(), 2u);
  // The returned chunks, size and fingerprint become B1's row, so files_read can read the file
  // back.
  keep_row("C1", "B1", restored, "kópia.pdf", "application/pdf");
  EXPECT_EQ(base64_decode(ok("files_read", args({{"fileId", "B1"}})).get<std::string>()).value(), bytes);

  // From a copy elsewhere, for another owner, with a folder typed with blanks.
  const fs::path usb = core.home() / "usb";
  fs::create_directories(usb / "kusky");
  for (const auto& name : names) {
    fs::copy_file(backup::chunk_file(kusky(), name.get<std::string>()), backup::chunk_file(usb / "kusky", name.get<std::string>()));
  }
  // With the home folder's chunks removed, the second restore can only succeed by reading the USB
  // copy.
  fs::remove_all(kusky());
  Json elsewhere = ok("files_backup_restore", args({{"ownerId", "C2"},
                                                    {"fileId", "B2"},
                                                    {"chunks", names},
                                                    {"dir", " " + usb.string() + " "}}));
  EXPECT_EQ(elsewhere["size"], bytes.size());
  // The same bytes restored for C2 get a different fingerprint.
  EXPECT_NE(elsewhere["fingerprint"], original["fingerprint"]) << "fingerprints are the owner's";
  keep_row("C2", "B2", elsewhere, "kópia.pdf", "application/pdf");
  EXPECT_EQ(base64_decode(ok("files_read", args({{"fileId", "B2"}})).get<std::string>()).value(), bytes);
}

TEST_F(FileBackup, ARestoreThatFailsLeavesNothingInTheStore) {
  keep("C1", "A1", pattern(4 * kMiB + 100, 4));
  const Json names = put()["A1"];
  const std::string first = names[0], second = names[1];
  const fs::path pristine = core.home() / "pristine";
  // A pristine copy lets each case start from undamaged chunks.
  fs::copy(kusky(), pristine);
  const std::size_t before = store_chunks();

  const fs::path damaged = backup::chunk_file(kusky(), second);
  struct Case {
    const char* what;
    std::function<void()> damage;
    Json names;
    Json dir;
    std::string code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { fs::remove(damaged); }, names, nullptr, "other", missing_text()},
      {"a byte flipped",
       [&] {
         std::string blob = testing::file_text(damaged);
         // Flipping one bit inside the stored blob must make it fail to open.
         blob[40] ^= 1;
         fixtures::put(damaged, blob);
       },
       names, nullptr, "other", damaged_text()},
      {"another chunk under its name",
       [&] { fs::copy_file(backup::chunk_file(kusky(), first), damaged, fs::copy_options::overwrite_existing); },
       names, nullptr, "other", damaged_text()},
      {"larger than any chunk", [&] { fs::resize_file(damaged, 4 * kMiB + 33); }, names, nullptr,
       "other", damaged_text()},
      {"no chunks", [] {}, Json::array(), nullptr, "other", damaged_text()},
      {"not a chunk name", [] {}, Json{first, "../kusky/x"}, nullptr, "backup",
       message::invalid_name("../kusky/x")},
      {"a relative folder", [] {}, names, "zalohy", "path", std::string(message::kMirrorPath)},
      {"a folder not there", [] {}, names, "/nie/je/tu", "unavailable",
       std::string(message::kTargetUnavailable)},
  };
  for (const auto& c : cases) {
    // Each case resets the folder, so damage from earlier cases never carries over.
    fs::remove_all(kusky());
    fs::copy(pristine, kusky());
    c.damage();
    Outcome refused = restore("C1", "B1", c.names, c.dir);
    EXPECT_EQ(code_of(refused), c.code) << c.what;
    EXPECT_EQ(message_of(refused), c.message) << c.what;
    // Every refused restore leaves the store's chunk count as it was.
    EXPECT_EQ(store_chunks(), before) << c.what;
  }
}

TEST_F(FileBackup, NeedsTheVaultItWasAskedFor) {
  keep("C1", "A1", pattern(1000));
  Json names = put()["A1"];
  // Once locked, both commands are refused with "locked".
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  for (Outcome refused : {core.call("files_backup_put"), restore("C1", "B1", names)}) {
    EXPECT_EQ(code_of(refused), "locked");
    EXPECT_EQ(message_of(refused), state::message::kLocked);
  }

  // A call noted before a lock and an unlock works on a state that is gone.
  ASSERT_EQ(code_of(core.call("vault_unlock", args({{"password", "správne heslo 1"}}))), "ok");
  Direct direct(core, files);
  // Noted under the first unlock; the lock and unlock that follow replace that state.
  auto stale = noted();
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  ASSERT_EQ(code_of(core.call("vault_unlock", args({{"password", "správne heslo 1"}}))), "ok");
  for (auto refused : {put_files(direct.services, stale),
                       restore_file(direct.services, stale, "C1", "B1", names, std::nullopt)}) {
    ASSERT_FALSE(refused.ok());
    // Both direct calls with the stale basis fail with code other and the vault-changed message.
    EXPECT_EQ(refused.error(), (Error{code::other, std::string(state::message::kVaultChanged)}));
  }
  // The command notes a fresh basis itself and succeeds.
  EXPECT_EQ(code_of(core.call("files_backup_put")), "ok");
}

TEST_F(FileBackup, LeavesOutAFileDeletedWhileItWasRead) {
  // A1 is older, so the backup reads it first and the hook below deletes it.
  Json deleted = keep("C1", "A1", pattern(1000, 5), "file", "2026-12-13T08:00");
  keep("C1", "A2", pattern(1000, 6), "file", "2026-12-13T09:00");
  // The user deletes A1 just as the backup starts reading the store.
  testing::WatchedReads reads;
  bool first = true;
  reads.before_read = [&](const fs::path& file) {
    // Only the first .ksc read triggers the deletion; std::exchange clears the flag on that call.
    if (file.extension() != ".ksc" || !std::exchange(first, false)) return;
    set_row("DELETE FROM files WHERE id = 'A1'", Json::array());
    ok("files_forget", args({{"chunks", deleted["chunks"]}}));
  };
  // Direct over WatchedReads lets the hook run inside put_files' own reads.
  Direct direct(core, reads);
  auto map = put_files(direct.services, noted());
  ASSERT_TRUE(map.ok()) << map.error().message;
  EXPECT_EQ(map->size(), 1u);
  EXPECT_TRUE(map->contains("A2"));

  // A chunk gone from a file that is still there is an error, not a gap.
  for (const auto& entry : fs::directory_iterator(store_folder())) fs::remove(entry.path());
  Outcome broken = core.call("files_backup_put");
  EXPECT_NE(code_of(broken), "ok");
}

}  // namespace
}  // namespace talvoris::backup
