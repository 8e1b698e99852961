#include "backup/copy_targets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "backup/backup_messages.h"
#include "backup/chunk_folder.h"
#include "backup/testing/archive_fixtures.h"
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
using testing::code_of;
using testing::file_text;
using testing::message_of;

// Relative paths of every file and folder below `folder`, or none when it is absent, so that a
// whole tree can be compared with one set.
std::set<std::string> everything_below(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(fs::relative(entry.path(), folder).string());
  }
  return names;
}

class CopyTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(code_of(core.call("vault_create",
                                args({{"password", "správne heslo 1"},
                                      {"secret", base64_encode(std::vector<std::uint8_t>(16, 3))}}))),
              "ok");
    fs::create_directories(usb);
  }

  // put_chunk chooses the name; the encryption draws fresh system randomness.
  std::string chunk(std::string_view text) {
    auto keys = ChunkKeys::derive(std::vector<std::uint8_t>(16, 3)).value();
    platform::SystemRandom random;
    return put_chunk(files, local / "kusky", keys,
                     {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, random)
        .value()
        .name;
  }

  // Mirrors an archive that names `chunks`, onto the USB folder unless another `dir` is given.
  Outcome mirror(const std::string& stamp, const std::vector<std::string>& chunks,
                 std::string dir = "") {
    return core.call("backup_mirror_write",
                     args({{"dir", dir.empty() ? usb.string() : dir},
                           {"name", archive_name(stamp)},
                           {"contents", archive_text(chunks)}}));
  }

  Outcome discard(const std::string& stamp) {
    return core.call("backup_mirror_discard",
                     args({{"dir", usb.string()}, {"name", archive_name(stamp)}}));
  }

  testing::TestCore core;
  platform::SystemFileSystem files;
  // These paths use `core.home()`, so they rely on `core` being declared, and therefore
  // constructed, before them.
  fs::path local = core.home() / "Documents" / "Talvoris zálohy";
  fs::path usb = core.home() / "media" / "USB DISK";
  // Where the first catalogue's mirror lands below the USB target.
  fs::path on_usb = usb / "Talvoris zálohy";
};

TEST_F(CopyTargets, TakesOnlyAnAbsolutePathToAConnectedFolder) {
  // backup_copy_to words the path rule differently from the mirror commands.
  const std::string_view copy_path = message::kCopyPath;
  struct Case {
    std::string dir;
    std::string code;
    std::string_view message;
  };
  // The first six lack a leading '/'; the last is absolute but absent, so it is unavailable rather
  // than a bad path.
  const Case cases[] = {
      {"", "path", message::kMirrorPath},
      {"   ", "path", message::kMirrorPath},
      {"E:", "path", message::kMirrorPath},
      {"E:\\", "path", message::kMirrorPath},
      {"\\\\nas\\zalohy", "path", message::kMirrorPath},
      {"media/USB", "path", message::kMirrorPath},
      {"/media/nepripojeny-disk", "unavailable", message::kTargetUnavailable},
  };
  for (const auto& c : cases) {
    for (const char* command : {"backup_mirror_write", "backup_mirror_list", "backup_mirror_discard"}) {
      Outcome outcome = core.call(command, args({{"dir", c.dir},
                                                 {"name", archive_name("2026-12-13-1030")},
                                                 {"contents", "{}"}}));
      EXPECT_EQ(code_of(outcome), c.code) << command << " " << c.dir;
      EXPECT_EQ(message_of(outcome), c.message) << command << " " << c.dir;
    }
    Outcome copied = core.call("backup_copy_to", args({{"dir", c.dir},
                                                       {"name", archive_name("2026-12-13-1030")},
                                                       {"contents", "{}"}}));
    EXPECT_EQ(code_of(copied), c.code) << c.dir;
    EXPECT_EQ(message_of(copied), c.code == "path" ? copy_path : c.message) << c.dir;
  }
  // No rejected call wrote anything.
  EXPECT_TRUE(everything_below(usb).empty());

  // Blanks around the folder are trimmed, and the answer is the archive's path on the USB.
  Outcome padded = mirror("2026-12-13-1030", {}, "  " + usb.string() + " \t");
  EXPECT_EQ(std::get<Json>(padded), (on_usb / archive_name("2026-12-13-1030")).string());
}

TEST_F(CopyTargets, NeedsTheUnlockedVaultToWriteOrDiscard) {
  ASSERT_EQ(code_of(core.call("vault_lock")), "ok");
  // Writing and discarding need the unlocked vault, while listing below still answers, with an
  // empty array since nothing was mirrored.
  EXPECT_EQ(code_of(mirror("2026-12-13-1030", {})), "locked");
  EXPECT_EQ(code_of(discard("2026-12-13-1030")), "locked");
  EXPECT_EQ(code_of(core.call("backup_copy_to", args({{"dir", usb.string()},
                                                      {"name", archive_name("2026-12-13-1030")},
                                                      {"contents", "{}"}}))),
            "locked");
  EXPECT_EQ(std::get<Json>(core.call("backup_mirror_list", args({{"dir", usb.string()}}))),
            Json::array());
  EXPECT_TRUE(everything_below(usb).empty());
}

TEST_F(CopyTargets, MirroringTwiceCopiesEachChunkOnceAndLeavesOneArchive) {
  const std::string a = chunk("príloha A"), b = chunk("príloha B");
  // `a` is named twice but copied once.
  ASSERT_EQ(code_of(mirror("2026-12-13-1030", {a, b, a})), "ok");
  const fs::path copied = chunk_file(on_usb / "kusky", a);
  EXPECT_EQ(file_text(copied), file_text(chunk_file(local / "kusky", a)));
  // The copy is backdated past the one-day grace, so a wrongly dropped reference would let
  // collection remove it.
  const auto earlier = std::chrono::file_clock::now() - 48h;
  fs::last_write_time(copied, earlier);

  ASSERT_EQ(code_of(mirror("2026-12-13-1030", {a, b})), "ok");
  // The unchanged time shows the complete copy was neither rewritten nor collected.
  EXPECT_EQ(fs::last_write_time(copied), earlier);
  EXPECT_EQ(everything_below(on_usb),
            (std::set<std::string>{archive_name("2026-12-13-1030"), "kusky",
                                      "kusky/" + a + ".ksb", "kusky/" + b + ".ksb"}));
  // Rewriting the same name leaves one archive, whose size is that of the second text.
  EXPECT_EQ(to_line(std::get<Json>(core.call("backup_mirror_list", args({{"dir", usb.string()}})))),
            "[{\"name\":\"" + archive_name("2026-12-13-1030") + "\",\"size\":" +
                std::to_string(archive_text({a, b}).size()) + "}]");
}

TEST_F(CopyTargets, RewritesAChunkCutShortOnTheTarget) {
  const std::string a = chunk("príloha A");
  ASSERT_EQ(code_of(mirror("2026-12-12-1030", {a})), "ok");
  const fs::path copied = chunk_file(on_usb / "kusky", a);
  // At 20 bytes the copy no longer matches the local size, so the next mirror copies it again.
  fs::resize_file(copied, 20);
  ASSERT_EQ(code_of(mirror("2026-12-13-1030", {a})), "ok");
  EXPECT_EQ(file_text(copied), file_text(chunk_file(local / "kusky", a)));
}

TEST_F(CopyTargets, WritesNoArchiveWhoseChunksAreMissingHere) {
  const std::string a = chunk("príloha A");
  // Passes the name check, but no local chunk of that name exists.
  const std::string lost(64, 'e');
  Outcome failed = mirror("2026-12-13-1030", {a, lost});
  EXPECT_EQ(code_of(failed), "backup");
  EXPECT_EQ(message_of(failed), message::kLocalChunkMissing);
  // `a` was copied before the failure and stays; no archive was written.
  EXPECT_EQ(everything_below(on_usb),
            (std::set<std::string>{"kusky", "kusky/" + a + ".ksb"}));

  Outcome bad_name = mirror("2026-12-13-1030", {"../../x"});
  EXPECT_EQ(message_of(bad_name), "Invalid backup file name: ../../x");
}

TEST_F(CopyTargets, DiscardingRemovesOlderArchivesAndTheChunksOnlyTheyNamed) {
  const std::string shared = chunk("v oboch"), only_old = chunk("len v starej");
  ASSERT_EQ(code_of(mirror("2026-12-12-1030", {shared, only_old})), "ok");
  ASSERT_EQ(code_of(mirror("2026-12-13-1030", {shared})), "ok");
  // The discard may name a backup this target never received.
  EXPECT_EQ(std::get<Json>(discard("2026-12-13-0900")), 1);
  // Only the 12-12 archive was older than the cut; `only_old` went with it, and `shared` stays
  // because 12-13 still names it.
  EXPECT_EQ(everything_below(on_usb),
            (std::set<std::string>{archive_name("2026-12-13-1030"), "kusky",
                                      "kusky/" + shared + ".ksb"}));

  // With the mirror folder gone the discard counts 0; with the whole target gone it is
  // unavailable.
  fs::remove_all(on_usb);
  EXPECT_EQ(std::get<Json>(discard("2026-12-13-0900")), 0);
  fs::remove_all(usb);
  Outcome disconnected = discard("2026-12-13-0900");
  EXPECT_EQ(code_of(disconnected), "unavailable");
  EXPECT_EQ(message_of(disconnected), message::kTargetUnavailable);
}

TEST_F(CopyTargets, ADiscardThatCannotReadAnArchiveDeletesNothing) {
  const std::string a = chunk("príloha A");
  ASSERT_EQ(code_of(mirror("2026-12-12-1030", {a})), "ok");
  ASSERT_EQ(code_of(mirror("2026-12-13-1030", {})), "ok");
  // A dangling link named like an older archive is listed but cannot be read, so the discard fails
  // before deleting anything.
  fs::create_symlink(archive_name("2026-12-01-1030"), on_usb / archive_name("2026-12-01-1030"));
  EXPECT_EQ(code_of(discard("2026-12-13-1030")), "backup");
  // The older archive and its chunk are both still present.
  EXPECT_TRUE(fs::exists(on_usb / archive_name("2026-12-12-1030")));
  EXPECT_TRUE(fs::exists(chunk_file(on_usb / "kusky", a)));
}

TEST_F(CopyTargets, KeepsEachCatalogueApartAndThinsLikeTheBackupFolder) {
  for (int day = 1; day <= 13; ++day) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2026-12-%02d-1030", day);
    ASSERT_EQ(code_of(mirror(stamp, {})), "ok");
  }
  // Days 7 to 13, the week before ends on the 6th: 8 remain.
  EXPECT_EQ(std::get<Json>(core.call("backup_mirror_list", args({{"dir", usb.string()}}))).size(), 8u);

  // Adding a catalogue needs a vault of its own; after that, the list shows none of the first
  // catalogue's archives.
  ASSERT_EQ(code_of(core.call("catalog_add", args({{"name", "Škola"}}))), "ok");
  ASSERT_EQ(code_of(core.call("vault_create",
                              args({{"password", "správne heslo 1"},
                                    {"secret", base64_encode(std::vector<std::uint8_t>(16, 3))}}))),
            "ok");
  EXPECT_EQ(std::get<Json>(core.call("backup_mirror_list", args({{"dir", usb.string()}}))),
            Json::array());
  // The second catalogue's archive lands in its own folder below the first one's mirror folder.
  EXPECT_EQ(std::get<Json>(mirror("2026-12-13-1030", {})),
            (on_usb / "skola" / archive_name("2026-12-13-1030")).string());
}

TEST_F(CopyTargets, CopiesSavedByHandStayBesideEachOther) {
  const std::string a = chunk("príloha A");
  const fs::path folder = core.home() / "media" / "kľúč";
  fs::create_directories(folder);
  // Two copies with different stamps stay side by side, and they share a single copy of the chunk.
  for (const char* stamp : {"2026-01-01-1030", "2026-12-13-1030"}) {
    Outcome copied = core.call("backup_copy_to", args({{"dir", folder.string()},
                                                       {"name", archive_name(stamp)},
                                                       {"contents", archive_text({a})}}));
    EXPECT_EQ(std::get<Json>(copied), (folder / archive_name(stamp)).string());
  }
  EXPECT_EQ(everything_below(folder),
            (std::set<std::string>{archive_name("2026-01-01-1030"), archive_name("2026-12-13-1030"),
                                      "kusky", "kusky/" + a + ".ksb"}));
}

}  // namespace
}  // namespace talvoris::backup
