/*
 * Tests the chunk folder against the real file system in a temporary folder, with keys derived
 * from the first known-answer secret. The cases cover putting a piece once and rewriting damaged
 * copies, the presence and size queries, and collection by reference and age. They also check that
 * referenced_chunks refuses when any archive cannot be read, and how leniently chunk_list_of reads
 * a list.
 */
#include "backup/chunk_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "backup/backup_messages.h"
#include "backup/chunk_lists.h"
#include "backup/testdata/known_answers.h"
#include "commands/error_codes.h"
#include "crypto/testing/hex.h"
#include "fileio/testing/faulty_file_system.h"
#include "platform/random.h"
#include "testing/outcomes.h"
#include "testing/temp_folder.h"

namespace talvoris::backup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::file_text;

// Creates the parent folders first, so a file can be placed in a folder that no put_chunk has made
// yet.
void put(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class ChunkFolder : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  fs::path backups = temp.path() / "Talvoris zálohy";
  fs::path chunks = backups / "kusky";
  platform::SystemFileSystem files;
  platform::SystemRandom random;
  ChunkKeys keys = ChunkKeys::derive(testing::from_hex(known_answers::kChunks[0].secret)).value();
};

TEST_F(ChunkFolder, WritesAPieceOnceAndRewritesOneCutShort) {
  const std::string piece = "obsah prílohy, kúsok prvý";
  auto first = put_chunk(files, chunks, keys, bytes_of(piece), random);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first->written);
  const std::string* name = &first->name;
  const fs::path file = chunk_file(chunks, *name);
  EXPECT_EQ(fs::file_size(file), piece.size() + kChunkOverhead);

  // The wrapper records the steps made through it, so an empty record shows that the second put
  // made no call through the FileSystem interface.
  testing::FaultyFileSystem watched(files);
  auto again = put_chunk(watched, chunks, keys, bytes_of(piece), random).value();
  EXPECT_EQ(again.name, *name);
  EXPECT_FALSE(again.written);
  EXPECT_TRUE(watched.steps().empty()) << "a complete chunk of that name is kept";

  const std::string whole = file_text(file);
  // Three damages looks_complete must catch: one byte short (wrong size), the magic changed to
  // "XSB1" (right size, wrong magic), and an empty file.
  const std::vector<std::string> damaged_copies = {whole.substr(0, whole.size() - 1),
                                                   "XSB1" + whole.substr(4), std::string()};
  for (const auto& damaged : damaged_copies) {
    put(file, damaged);
    auto rewritten = put_chunk(files, chunks, keys, bytes_of(piece), random).value();
    EXPECT_EQ(rewritten.name, *name);
    EXPECT_TRUE(rewritten.written);
    // Opening checks the rewritten file's tag and name, not just its size.
    auto opened = keys.open(*name, bytes_of(file_text(file)));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(std::string(opened->span().begin(), opened->span().end()), piece);
  }
}

TEST_F(ChunkFolder, AnswersWhichChunksAreThereAndHowLarge) {
  auto present = put_chunk(files, chunks, keys, bytes_of("abc"), random).value().name;
  const std::string absent(64, 'a');
  // The third name would resolve to the present file but is not a chunk name, so it counts as
  // missing with size 0. The fourth repeats the first and is reported again. 35 is the 3-byte
  // piece plus 32 bytes of overhead.
  const std::vector<std::string> names = {present, absent, "../kusky/" + present, present};
  EXPECT_EQ(missing_chunks(chunks, names), (std::vector<std::string>{absent, names[2]}));
  EXPECT_EQ(chunk_sizes(chunks, names), (std::vector<std::uint64_t>{35, 0, 0, 35}));

  EXPECT_EQ(read_chunk_file(files, chunks, present).value(), file_text(chunk_file(chunks, present)));
  EXPECT_FALSE(read_chunk_file(files, chunks, absent).value().has_value());
  EXPECT_EQ(read_chunk_file(files, chunks, "ABC").error(),
            (Error{code::backup, message::invalid_name("ABC")}));
}

TEST_F(ChunkFolder, CollectsWhatNoArchiveNamesOnceItIsOldEnough) {
  const auto now = std::chrono::system_clock::now();
  auto at = [&](const fs::path& file, std::chrono::system_clock::duration ago) {
    // A negative `ago` dates the file in the future.
    fs::last_write_time(file, std::chrono::file_clock::from_sys(now - ago));
  };
  auto chunk = [&](std::string_view text) { return put_chunk(files, chunks, keys, bytes_of(text), random).value().name; };
  const std::string listed = chunk("listed"), fresh = chunk("fresh"), stale = chunk("stale"),
                    future = chunk("future");
  at(chunk_file(chunks, listed), 48h);
  at(chunk_file(chunks, fresh), 1h);
  at(chunk_file(chunks, stale), 25h);
  at(chunk_file(chunks, future), -2h);
  const fs::path leftover = chunks / (std::string(64, 'b') + ".ksb.Q1w2E3.tmp");
  const fs::path foreign = chunks / "readme.txt";
  put(leftover, "half");
  put(foreign, "mine");
  at(leftover, 25h);
  at(foreign, 48h);

  put(backups / "talvoris-zaloha-2026-12-13-1030.talvoris",
      R"({"format":"talvoris-backup","version":2,"chunks":[")" + listed + R"("]})");
  // An archive with no chunk list contributes no names, so only the first archive's list counts.
  put(backups / "talvoris-zaloha-2026-12-01-1030.talvoris", R"({"version":1})");
  auto referenced = referenced_chunks(files, backups);
  ASSERT_TRUE(referenced.ok());
  EXPECT_EQ(*referenced, std::set<std::string>{listed});

  // With a 24h minimum, listed is referenced and kept at 48h, and fresh at 1h is too young. Stale
  // at 25h, future at 2h ahead and the leftover go, giving 3, and readme.txt is never a candidate.
  EXPECT_EQ(collect_chunks(files, chunks, *referenced, 24h, now).value(), 3u);
  for (const auto& gone : {chunk_file(chunks, stale), chunk_file(chunks, future), leftover}) {
    EXPECT_FALSE(fs::exists(gone)) << gone;
  }
  EXPECT_TRUE(fs::exists(chunk_file(chunks, fresh)));
  EXPECT_TRUE(fs::exists(chunk_file(chunks, listed)));
  EXPECT_TRUE(fs::exists(foreign));

  // With no minimum age the remaining unreferenced chunk goes too; a folder that does not exist
  // yields 0.
  EXPECT_EQ(collect_chunks(files, chunks, *referenced, 0s, now).value(), 1u);
  EXPECT_FALSE(fs::exists(chunk_file(chunks, fresh)));
  EXPECT_EQ(collect_chunks(files, temp.path() / "nikde", {}, 0s, now).value(), 0u);
}

// An archive whose list cannot be seen might still need every chunk.
TEST_F(ChunkFolder, SeesNoReferencesAtAllWhenAnArchiveCannotBeRead) {
  put(backups / "talvoris-zaloha-2026-12-13-1030.talvoris", R"({"chunks":[]})");
  // Each case sits beside a readable archive and is removed afterwards, so the failure and the
  // file name in its message come from it alone. The cases are cut-off JSON, a top-level array, a
  // string where the list belongs, and a byte that is not valid UTF-8.
  const std::pair<std::string, std::string> unreadable[] = {
      {"talvoris-zaloha-2026-12-12-1030.talvoris", "{\"chunks\":[\"a\""},
      {"talvoris-zaloha-2026-12-11-1030.talvoris", "[\"a\"]"},
      {"talvoris-zaloha-2026-12-10-1030.talvoris", R"({"chunks":"a"})"},
      {"talvoris-odovzdanie-2026-12-01-1030.talvoris", "\xff"},
  };
  for (const auto& [name, text] : unreadable) {
    put(backups / name, text);
    auto referenced = referenced_chunks(files, backups);
    ASSERT_FALSE(referenced.ok()) << name;
    EXPECT_EQ(referenced.error().code, code::backup);
    EXPECT_NE(referenced.error().message.find(name), std::string::npos);
    fs::remove(backups / name);
  }
  // A file that cannot be opened at all, as a cloud placeholder or a locked
  // file cannot: here a link to itself.
  const fs::path looping = backups / "talvoris-zaloha-2026-12-09-1030.talvoris";
  // A link pointing at itself cannot be opened; once it is removed the remaining archives read
  // again.
  fs::create_symlink(looping.filename(), looping);
  EXPECT_FALSE(referenced_chunks(files, backups).ok());
  fs::remove(looping);
  EXPECT_TRUE(referenced_chunks(files, backups).ok());
}

TEST(ChunkLists, ReadsTheStringsOfAnArrayOfChunksAndNothingElse) {
  // Unlike referenced_chunks, this never fails. Non-string entries are skipped, order and
  // duplicates are kept, and text that is not an object with a readable array, including an
  // invalid UTF-8 byte, gives an empty list.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {R"({"chunks":["a",1,null,"b","a"]})", {"a", "b", "a"}},
      {R"({"chunks":"a"})", {}},
      {R"({"version":1})", {}},
      {R"(["a"])", {}},
      {"nie je JSON", {}},
      {"", {}},
      {"{\"chunks\":[\"\xff\"]}", {}},
  };
  for (const auto& [text, names] : cases) EXPECT_EQ(chunk_list_of(text), names) << text;
}

}  // namespace
}  // namespace talvoris::backup
