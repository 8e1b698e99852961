/*
 * Tests drive the file commands through core.call and the FilesTest fixture, checking returned
 * JSON, error codes and messages, and which files exist in the store folder afterwards. Several
 * tests rewrite database rows directly with set_row, for example a chunk list, a size column or a
 * key generation, and then check that reads refuse rather than return wrong bytes. Each test first
 * adds the owners it stores for with add_client, since files_import_bytes refuses an owner that
 * does not exist. Imports from disk work only on paths that pick handed over in the same test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// Used for sizes around the 25 MiB whole-read limit, the 16 MiB progress step and the 4 MiB piece
// size.
constexpr std::uint64_t kMiB = 1024 * 1024;

// files_read answers with base64 text; this turns it back into bytes for comparison with
// pattern().
std::vector<std::uint8_t> decoded(const Json& base64) {
  return base64_decode(base64.get<std::string>()).value();
}

std::vector<std::string> chunks_of(const Json& result) {
  return result["chunks"].get<std::vector<std::string>>();
}

// Each chunk file is its plaintext plus 44 bytes: 0 bytes still gives one 44-byte chunk, 1000
// gives 1044, 4'194'304 (one full 4 MiB piece) gives 4'194'348, and one byte more spills into a
// second chunk of 1 + 44 = 45.
TEST_F(FilesTest, StoredFilesReadBackInChunksOfTheirSize) {
  add_client("C1");
  struct Case {
    std::size_t size;
    std::vector<std::uintmax_t> chunk_files;
  };
  const Case cases[] = {
      {0, {44}},
      {1000, {1044}},
      {4'194'304, {4'194'348}},
      {4'194'305, {4'194'348, 45}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own file id, F1 to F4.
    std::string id = "F" + std::to_string(++n);
    Json stored = store("C1", id, pattern(c.size));
    std::vector<std::uintmax_t> sizes;
    // Sizes are read from the chunk files on disk in the order the store result lists them.
    for (const auto& name : chunks_of(stored)) sizes.push_back(fs::file_size(chunk_file(name)));
    EXPECT_EQ(sizes, c.chunk_files) << c.size;
    EXPECT_EQ(stored["size"], c.size);
    EXPECT_EQ(decoded(ok("files_read", args({{"fileId", id}}))), pattern(c.size)) << c.size;
    EXPECT_EQ(ok("files_verify", args({{"fileId", id}, {"fingerprint", stored["fingerprint"]}})),
              true);
  }
  // After storing, the store folder must be readable and writable by its owner only.
  EXPECT_EQ(fs::status(store_folder()).permissions(), fs::perms(0700));
}

// Storing the same bytes twice for C1 gives different chunk names but the same fingerprint, while
// C2 gets a different fingerprint for the same bytes, so the fingerprint depends on the owner and
// not only on the content.
TEST_F(FilesTest, FingerprintsMatchWithinAnOwnerOnly) {
  add_client("C1");
  add_client("C2");
  Json first = store("C1", "A", pattern(5000));
  Json again = store("C1", "B", pattern(5000));
  Json other_owner = store("C2", "C", pattern(5000));
  Json bytes = ok("files_import_bytes", args({{"ownerId", "C1"}, {"fileId", "D"},
                                              {"name", "x"}, {"mime", "y"},
                                              {"data", base64_encode(pattern(5000))}}));
  EXPECT_NE(chunks_of(first), chunks_of(again));
  EXPECT_EQ(first["fingerprint"], again["fingerprint"]);
  EXPECT_NE(first["fingerprint"], other_owner["fingerprint"]);
  // The fingerprint is 64 characters long.
  EXPECT_EQ(first["fingerprint"].get<std::string>().size(), 64u);
  // Bytes sent in memory have no original on disk, so there is no path and no advice to delete
  // one.
  EXPECT_EQ(bytes["path"], "");
  EXPECT_EQ(bytes["recommend_delete"], false);
  EXPECT_EQ(bytes["name"], "x");
  EXPECT_EQ(bytes["mime"], "y");
}

// The practice's key is made by the user interface on first need; without it
// nothing of the practice can be stored.
TEST_F(FilesTest, ThePracticeOwnsFilesUnderItsOwnKey) {
  // The practice key is made with client_key_new and stored as the wrapped value under
  // 'inbox_key_wrapped', which is what lets "practice" act as an owner.
  std::string wrapped = ok("client_key_new", args({{"clientId", "practice"}}));
  set_row("INSERT INTO settings (key, value) VALUES ('inbox_key_wrapped', ?)",
          Json::array({wrapped}));
  Json stored = ok("files_import_bytes", args({{"ownerId", "practice"}, {"fileId", "P1"},
                                               {"name", "kniznica.pdf"}, {"mime", "application/pdf"},
                                               {"data", base64_encode(pattern(10))}}));
  // files_import_bytes only writes chunks; the row is written here by hand with a NULL client_id,
  // and files_read still opens the file.
  set_row("INSERT INTO files (id, client_id, size, chunks, fingerprint, meta_sealed) "
          "VALUES ('P1', NULL, 10, ?, '', '')",
          Json::array({stored["chunks"].dump()}));
  EXPECT_EQ(decoded(ok("files_read", args({{"fileId", "P1"}}))), pattern(10));
}

// Each case rewrites TWO's chunk list and expects files_read to refuse: a reordered, shortened,
// repeated or borrowed list, or one that does not parse or is empty, gives "record", while a
// well-formed name with no chunk file behind it gives "other".
TEST_F(FilesTest, TamperedChunkListsNeverYieldWrongBytes) {
  add_client("C1");
  add_client("C2");
  Json two = store("C1", "TWO", pattern(4'194'305, 1));
  // 9 MiB gives three chunks of 4, 4 and 1 MiB, so dropping the last or the middle one each leaves
  // a plausible two-chunk list.
  Json three = store("C1", "THREE", pattern(9 * kMiB, 2));
  Json foreign = store("C2", "FOREIGN", pattern(1000, 3));
  auto names = chunks_of(two);
  auto three_names = chunks_of(three);
  struct Case {
    std::string name;
    Json chunks;
    std::string expected_code;
  };
  const Case cases[] = {
      {"swapped", Json::array({names[1], names[0]}), "record"},
      {"last dropped", Json::array({three_names[0], three_names[1]}), "record"},
      {"middle dropped", Json::array({three_names[0], three_names[2]}), "record"},
      {"repeated", Json::array({names[0], names[0]}), "record"},
      {"another file's chunk", Json::array({names[0], three_names[2]}), "record"},
      {"another client's chunk", Json::array({chunks_of(foreign)[0]}), "record"},
      {"a missing chunk", Json::array({names[0], std::string(32, 'a')}), "other"},
      {"not a list", "{", "record"},
      {"an empty list", Json::array(), "record"},
  };
  for (const auto& c : cases) {
    std::string text = c.chunks.is_string() ? c.chunks.get<std::string>() : c.chunks.dump();
    set_row("UPDATE files SET chunks = ? WHERE id = 'TWO'", Json::array({text}));
    Outcome read = core.call("files_read", args({{"fileId", "TWO"}}));
    EXPECT_EQ(code_of(read), c.expected_code) << c.name << ": " << message_of(read);
    Outcome verified =
        core.call("files_verify", args({{"fileId", "TWO"}, {"fingerprint", two["fingerprint"]}}));
    // files_verify is checked only for lists that parse and are not empty; there it must answer
    // false rather than fail.
    if (c.expected_code == "record" && !c.chunks.is_string() && !c.chunks.empty()) {
      EXPECT_EQ(std::get<Json>(verified), false) << c.name;
    }
  }
  // A chunk file with one byte flipped.
  set_row("UPDATE files SET chunks = ? WHERE id = 'TWO'", Json::array({two["chunks"].dump()}));
  fs::path first = chunk_file(names[0]);
  std::fstream damaged(first, std::ios::in | std::ios::out | std::ios::binary);
  // Offset 100 lies inside the first chunk file, whose size is 4 MiB plus 44 bytes.
  damaged.seekp(100);
  damaged.put('\x55');
  damaged.close();
  // A damaged chunk makes the read refuse with this message, and verify answers false.
  EXPECT_EQ(message_of(core.call("files_read", args({{"fileId", "TWO"}}))),
            "Záznam sa nedá otvoriť (iný klient, poškodené údaje).");
  EXPECT_EQ(ok("files_verify", args({{"fileId", "TWO"}, {"fingerprint", two["fingerprint"]}})),
            false);
}

// Whole reads refuse in two ways: a size column of 25 MiB + 1 byte, even over 100 real bytes, and
// real content of 26 MiB behind a column claiming 100.
TEST_F(FilesTest, WholeReadsStopAt25MiBWhateverTheSizeColumnSays) {
  add_client("C1");
  Json small = store("C1", "SMALL", pattern(100));
  // 26214401 is 25 × 1'048'576 + 1, one byte over the limit.
  set_row("UPDATE files SET size = 26214401 WHERE id = 'SMALL'", Json::array());
  Outcome claimed = core.call("files_read", args({{"fileId", "SMALL"}}));
  EXPECT_EQ(code_of(claimed), "size");
  EXPECT_EQ(message_of(claimed), "Súbor je väčší ako 25 MB.");

  fs::path large = write_file("velky.bin", pattern(26 * kMiB));
  pick(large);
  // Importing from a picked path has no 25 MiB limit; only reading the file back whole is refused.
  Json imported = std::get<Json>(import(large, "C1", "LARGE"));
  keep_row("C1", "LARGE", imported, "velky.bin", "application/octet-stream");
  set_row("UPDATE files SET size = 100 WHERE id = 'LARGE'", Json::array());
  EXPECT_EQ(code_of(core.call("files_read", args({{"fileId", "LARGE"}}))), "size");

  // In-memory imports stop at 25 MiB, and the message points to importing from a file instead.
  Outcome too_much = core.call("files_import_bytes",
                               args({{"ownerId", "C1"}, {"fileId", "X"}, {"name", "x"},
                                     {"mime", "y"}, {"data", base64_encode(pattern(25 * kMiB + 1))}}));
  EXPECT_EQ(message_of(too_much), "Súbor je väčší ako 25 MB – pridajte ho tlačidlom Pridať súbor.");
}

// The file id, the owner and the content are checked first, then the key generation, and a locked
// vault refuses every read.
TEST_F(FilesTest, OwnersKeysAndIdsAreCheckedBeforeAnythingIsRead) {
  add_client("C1");
  store("C1", "F1", pattern(10));
  EXPECT_EQ(message_of(core.call("files_read", args({{"fileId", "NONE"}}))), "Súbor neexistuje.");
  // A 63-character id, an empty id, an id with a slash and an id with "ä" are all refused as
  // "path"; the 62-character id below is accepted.
  for (std::string bad : {std::string(63, 'a'), std::string(), std::string("a/b"), std::string("ä")}) {
    Outcome refused = core.call("files_read", args({{"fileId", bad}}));
    EXPECT_EQ(code_of(refused), "path") << bad;
    EXPECT_EQ(message_of(refused), "Neplatné id súboru.");
  }
  EXPECT_EQ(code_of(core.call("files_import_bytes",
                              args({{"ownerId", "C1"}, {"fileId", std::string(62, 'a')},
                                    {"name", "x"}, {"mime", "y"}, {"data", "AA=="}}))),
            "ok");
  // C9 was never added, so there is no owner key to seal with.
  Outcome no_owner = core.call("files_import_bytes", args({{"ownerId", "C9"}, {"fileId", "G"},
                                                           {"name", "x"}, {"mime", "y"},
                                                           {"data", "AA=="}}));
  EXPECT_EQ(message_of(no_owner), "Vlastník súboru neexistuje.");
  // "***" is not valid base64.
  EXPECT_EQ(message_of(core.call("files_import_bytes",
                                 args({{"ownerId", "C1"}, {"fileId", "G"}, {"name", "x"},
                                       {"mime", "y"}, {"data", "***"}}))),
            "Neplatný obsah súboru.");

  // key_gen 1 marks the file as sealed under an older key generation; with no matching old_keys
  // row the read answers "old-key".
  set_row("UPDATE files SET key_gen = 1 WHERE id = 'F1'", Json::array());
  Outcome old = core.call("files_read", args({{"fileId", "F1"}}));
  EXPECT_EQ(code_of(old), "old-key");
  // A restored old key (wrapped under the current master key) opens it again.
  set_row("INSERT INTO old_keys VALUES ('clients', 'C1', 1, ?, 0)", Json::array({owner_key("C1")}));
  EXPECT_EQ(decoded(ok("files_read", args({{"fileId", "F1"}}))), pattern(10));

  // After vault_lock, reads answer "locked".
  ok("vault_lock");
  EXPECT_EQ(code_of(core.call("files_read", args({{"fileId", "F1"}}))), "locked");
}

// An import refuses a path that was not picked, and it also refuses a folder, a FIFO, a symlink or
// a missing file even when picked.
TEST_F(FilesTest, OnlyPathsPickedInThisProcessAreImported) {
  add_client("C1");
  fs::path file = write_file("Dokumenty/sken.pdf", pattern(100));
  Outcome not_picked = import(file, "C1", "F1");
  EXPECT_EQ(code_of(not_picked), "path");
  EXPECT_EQ(message_of(not_picked), "Prečítať sa dá len súbor, ktorý ste práve vybrali.");

  fs::path folder = core.home() / "priecinok";
  fs::create_directories(folder);
  fs::path fifo = core.home() / "rura";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::path link = core.home() / "odkaz.pdf";
  fs::create_symlink(file, link);
  // Each refusal starts with the "cannot open" prefix, followed by the reason.
  for (const fs::path& refused : {folder, fifo, link, core.home() / "chyba.pdf"}) {
    pick(refused);
    Outcome outcome = import(refused, "C1", "F1");
    EXPECT_EQ(code_of(outcome), "path") << refused;
    EXPECT_TRUE(message_of(outcome).starts_with("Súbor sa nedá otvoriť: ")) << message_of(outcome);
  }
  // Refused imports leave the store folder missing or empty.
  EXPECT_FALSE(fs::exists(store_folder()) && !fs::is_empty(store_folder()));

  // files_pick makes a path importable, not readable as bytes.
  pick(file);
  // files_pick makes a path importable, but only files_pick_import makes it readable through
  // files_read_import.
  Outcome read = core.call("files_read_import", args({{"path", file.string()}}));
  EXPECT_EQ(message_of(read), "Prečítať sa dá len súbor, ktorý ste práve vybrali.");
  // The test dialog answers the next open request with this file.
  core.dialogs().answer_open({file});
  const std::int64_t modified = 1767323045678;  // 2026-01-02 03:04:05.678 UTC
  // The modified time is set to whole milliseconds so that it comes back unchanged in the pick
  // result.
  fs::last_write_time(file, std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::milliseconds>(
                                std::chrono::milliseconds(modified))));
  Json picked = ok("files_pick_import", args({{"exts", Json::array({"pdf"})}, {"label", "PDF"}}));
  EXPECT_EQ(picked, Json::array({{{"name", "sken.pdf"},
                                  {"size", 100},
                                  {"path", file.string()},
                                  {"modified", modified}}}));
  Json bytes = ok("files_read_import", args({{"path", file.string()}}));
  // files_read_import answers with binary JSON, not base64.
  ASSERT_TRUE(bytes.is_binary());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.get_binary()), pattern(100));
}

// Only a file imported in this process may be deleted, and only once; a file in Downloads is
// flagged for deletion and one in Dokumenty is not.
TEST_F(FilesTest, ImportedOriginalsMayBeDeletedOnceAndStrayDownloadsAreNamed) {
  add_client("C1");
  fs::path downloaded = write_file("Downloads/sken.PDF", pattern(100));
  fs::path kept = write_file("Dokumenty/sken.pdf", pattern(100));
  EXPECT_EQ(code_of(core.call("files_delete_original", args({{"path", downloaded.string()}}))),
            "path");
  pick(downloaded);
  Json result = std::get<Json>(import(downloaded, "C1", "F1"));
  EXPECT_EQ(result["recommend_delete"], true);
  EXPECT_EQ(result["name"], "sken.PDF");
  // The upper-case ".PDF" extension still gives application/pdf.
  EXPECT_EQ(result["mime"], "application/pdf");
  EXPECT_EQ(result["path"], downloaded.string());
  pick(kept);
  EXPECT_EQ(std::get<Json>(import(kept, "C1", "F2"))["recommend_delete"], false);

  ok("files_delete_original", args({{"path", downloaded.string()}}));
  EXPECT_FALSE(fs::exists(downloaded));
  // The first delete uses up the permission, so a second delete of the same path is refused.
  Outcome again = core.call("files_delete_original", args({{"path", downloaded.string()}}));
  EXPECT_EQ(message_of(again), "Zmazať sa dá len súbor, ktorý ste práve pridali.");
}

// An empty file reports 0 once, and files up to 16 MiB report once, at their end; a 40 MiB file
// reports at 20 and 40 MiB.
TEST_F(FilesTest, ProgressIsReportedEvery16MiBAndAtTheEnd) {
  add_client("C1");
  struct Case {
    std::uint64_t size;
    std::vector<std::uint64_t> reported;
  };
  const Case cases[] = {
      {0, {0}},
      {10 * kMiB, {10 * kMiB}},
      {16 * kMiB, {16 * kMiB}},
      {40 * kMiB, {20 * kMiB, 40 * kMiB}},
  };
  int n = 0;
  for (const auto& c : cases) {
    fs::path file = write_file("zdroj" + std::to_string(++n), pattern(c.size));
    pick(file);
    // Events left over from earlier calls are drained so that only this import's events are
    // counted.
    core.events().take();
    ASSERT_EQ(code_of(import(file, "C1", "P" + std::to_string(n))), "ok");
    std::vector<std::uint64_t> reported;
    for (const auto& [name, payload] : core.events().take()) {
      EXPECT_EQ(name, "files-progress");
      EXPECT_EQ(payload["file_id"], "P" + std::to_string(n));
      EXPECT_EQ(payload["total"], c.size);
      reported.push_back(payload["done"].get<std::uint64_t>());
    }
    EXPECT_EQ(reported, c.reported) << c.size;
  }
}

// Sets the file's modified time, which garbage collection judges age by.
void age(const fs::path& file, std::chrono::system_clock::time_point when) {
  fs::last_write_time(file, std::chrono::file_clock::from_sys(when));
}

// Without the start-up flag, unlisted chunks of one minute's age stay, while two-hour-old,
// future-dated and stale ".tmp" files go; at start-up every unlisted chunk goes regardless of age.
// Listed chunks and files that are not chunks always stay.
TEST_F(FilesTest, GarbageGoesByAgeUnlessAtStartUp) {
  add_client("C1");
  Json kept = store("C1", "F1", pattern(10));
  core.clock().set_wall(std::chrono::system_clock::now());
  const auto now = core.clock().wall();
  // 32 repeated letters pass as chunk names, but no files row lists them.
  const std::string young(32, 'a'), old(32, 'b'), future(32, 'c');
  for (const auto& [name, when] : {std::pair{young, now - std::chrono::minutes(1)},
                                   std::pair{old, now - std::chrono::hours(2)},
                                   std::pair{future, now + std::chrono::hours(1)}}) {
    write_file(fs::relative(chunk_file(name), core.home()), pattern(50));
    age(chunk_file(name), when);
  }
  fs::path temp = write_file(fs::relative(store_folder() / (young + ".tmp"), core.home()), {});
  age(temp, now - std::chrono::hours(3));
  fs::path stranger = write_file(fs::relative(store_folder() / "poznamka.txt", core.home()), {});

  // Removes old, future and the temp file: 3.
  EXPECT_EQ(ok("files_gc", args({{"startup", false}})), 3);
  EXPECT_TRUE(fs::exists(chunk_file(young)));
  EXPECT_FALSE(fs::exists(chunk_file(old)));
  EXPECT_FALSE(fs::exists(chunk_file(future)));
  EXPECT_FALSE(fs::exists(temp));
  // Only young is left to remove, so the count is 1.
  EXPECT_EQ(ok("files_gc", args({{"startup", true}})), 1);
  EXPECT_FALSE(fs::exists(chunk_file(young)));
  EXPECT_TRUE(fs::exists(chunk_file(chunks_of(kept)[0])));
  EXPECT_TRUE(fs::exists(stranger));
}

// files_forget removes only chunks that no files row lists. One bad name refuses the whole call
// before anything is removed, and a row whose chunk list does not parse stops both forget and gc.
TEST_F(FilesTest, ListedChunksAreNeverForgottenAndABrokenRowStopsEverything) {
  add_client("C1");
  Json listed = store("C1", "F1", pattern(10));
  Json unlisted = ok("files_import_bytes", args({{"ownerId", "C1"}, {"fileId", "F2"},
                                                 {"name", "x"}, {"mime", "y"},
                                                 {"data", base64_encode(pattern(10))}}));
  // Every chunk in this list is listed by F1, so nothing is removed.
  EXPECT_EQ(ok("files_forget", args({{"chunks", listed["chunks"]}})), 0);
  EXPECT_TRUE(fs::exists(chunk_file(chunks_of(listed)[0])));
  Outcome bad = core.call("files_forget", args({{"chunks", Json::array({chunks_of(unlisted)[0], "../kluce"})}}));
  EXPECT_EQ(message_of(bad), "Neplatný identifikátor: ../kluce");
  EXPECT_TRUE(fs::exists(chunk_file(chunks_of(unlisted)[0])));

  set_row("INSERT INTO files (id, client_id, size, chunks, fingerprint, meta_sealed) "
          "VALUES ('BROKEN', 'C1', 0, '[1, 2', '', '')",
          Json::array());
  // BROKEN's chunk list '[1, 2' does not parse, so neither command can tell which chunks are
  // listed and both answer "record".
  Outcome forget = core.call("files_forget", args({{"chunks", unlisted["chunks"]}}));
  EXPECT_EQ(code_of(forget), "record");
  EXPECT_EQ(code_of(core.call("files_gc", args({{"startup", true}}))), "record");
  EXPECT_TRUE(fs::exists(chunk_file(chunks_of(unlisted)[0])));

  set_row("DELETE FROM files WHERE id = 'BROKEN'", Json::array());
  EXPECT_EQ(ok("files_forget", args({{"chunks", unlisted["chunks"]}})), 1);
  // The chunk is already gone, so the count is 0.
  EXPECT_EQ(ok("files_forget", args({{"chunks", unlisted["chunks"]}})), 0);
}

// A missing chunk file makes verify answer false, and the read fails with "other" rather than
// "record".
TEST_F(FilesTest, VerifyingAFileWithAMissingChunkAnswersFalse) {
  add_client("C1");
  Json stored = store("C1", "F1", pattern(4'194'305));
  fs::remove(chunk_file(chunks_of(stored)[1]));
  EXPECT_EQ(ok("files_verify", args({{"fileId", "F1"}, {"fingerprint", stored["fingerprint"]}})),
            false);
  EXPECT_EQ(code_of(core.call("files_read", args({{"fileId", "F1"}}))), "other");
}

}  // namespace
}  // namespace talvoris::files
