/*
 * Exercises the archive folder functions on a real temporary folder through SystemFileSystem, and
 * through FaultyFileSystem to stop or fail a write partway. Each test gets a fresh fixture whose
 * folder sits two levels below the temporary folder and does not exist yet, so writes must create
 * it. Two helpers look at the folder differently: `listed` goes through list_archives and sees
 * only accepted archive names, while `everything_in` sees every entry, so leftovers and foreign
 * files show up only in the second.
 */
#include "backup/archive_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "backup/backup_messages.h"
#include "commands/error_codes.h"
#include "fileio/testing/faulty_file_system.h"
#include "testing/outcomes.h"
#include "testing/temp_folder.h"

namespace talvoris::backup {
namespace {

namespace fs = std::filesystem;
using testing::file_text;

// The three names differ only in their stamp, so byte order puts kMonday first and kWednesday
// last; the discard and listing checks below rely on that order.
const std::string kMonday = "talvoris-zaloha-2026-01-05-1030.talvoris";
const std::string kTuesday = "talvoris-zaloha-2026-01-06-1030.talvoris";
const std::string kWednesday = "talvoris-zaloha-2026-01-07-1030.talvoris";

// Binary mode stores the text byte for byte, which the invalid-UTF-8 case below needs; the
// temporary stream flushes and closes at the end of the statement.
void put(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Names in list_archives order, oldest first, holding only what it accepts as archives.
std::vector<std::string> listed(const fs::path& folder) {
  std::vector<std::string> names;
  auto archives = list_archives(folder);
  for (const auto& entry : archives.value()) names.push_back(entry.name);
  return names;
}

// Sorted so comparisons against expected vectors do not depend on directory iteration order;
// subfolders and temporary files are included.
std::vector<std::string> everything_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class ArchiveFolder : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  fs::path folder = temp.path() / "Dokumenty" / "Talvoris zálohy";
  platform::SystemFileSystem files;
};

// The refused names hold a colon, run one byte past the limit, or hold a path separator; each is
// refused with the invalid-name message before the folder is created. Writing the same name twice
// then replaces its contents and leaves no second file behind.
TEST_F(ArchiveFolder, WritesOnlyAcceptableNamesAndCreatesTheFolder) {
  const std::vector<std::string> bad_names = {
      "talvoris-zaloha-2026-01-05T10:30.talvoris",
      "talvoris-zaloha-" + std::string(56, 'a') + ".talvoris", "talvoris-zaloha-../x.talvoris"};
  for (const auto& bad : bad_names) {
    auto written = write_archive(files, folder, bad, "{}", Thinning::after_write);
    ASSERT_FALSE(written.ok()) << bad;
    EXPECT_EQ(written.error(), (Error{code::backup, message::invalid_name(bad)}));
    EXPECT_FALSE(fs::exists(folder)) << "nothing is written for " << bad;
  }
  auto written = write_archive(files, folder, kMonday, "first", Thinning::after_write);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(*written, folder / kMonday);
  ASSERT_TRUE(write_archive(files, folder, kMonday, "second", Thinning::after_write).ok());
  EXPECT_EQ(everything_in(folder), std::vector<std::string>{kMonday});
  EXPECT_EQ(file_text(folder / kMonday), "second");
}

// The foreign files cover a plain text file, an archive name with a further suffix, another
// prefix, and a name holding byte 0xff; none may be listed or deleted.
TEST_F(ArchiveFolder, ListsReadsAndDeletesNothingButArchives) {
  fs::create_directories(folder);
  put(folder / kMonday, "12345");
  put(folder / kTuesday, "1");
  const std::vector<std::string> foreign = {"poznamky.txt", "talvoris-zaloha-kopia.talvoris.bak",
                                            "talvoris-odovzdanie-2026-01-01-1000.talvoris",
                                            "talvoris-zaloha-2025-\xff-01.talvoris"};
  for (const auto& name : foreign) put(folder / name, "cudzie");
  // A directory with an archive-shaped name; the size check below expects it not to be listed.
  fs::create_directories(folder / "talvoris-zaloha-2025-01-01-1000.talvoris");

  auto archives = list_archives(folder).value();
  ASSERT_EQ(archives.size(), 2u);
  EXPECT_EQ(archives[0].name, kMonday);
  // The size is the byte count of "12345".
  EXPECT_EQ(archives[0].size, 5u);
  EXPECT_EQ(archives[1].name, kTuesday);

  EXPECT_EQ(read_archive(files, folder, kMonday).value(), "12345");
  for (const auto& name : {std::string("poznamky.txt"), kWednesday}) {
    EXPECT_EQ(read_archive(files, folder, name).error(),
              (Error{code::backup, std::string(message::kArchiveNotFound)}));
  }
  // Discarding before kTuesday deletes only kMonday, so the count is 1.
  EXPECT_EQ(discard_before(files, folder, kTuesday, DiscardBy::listed_name).value(), 1u);
  for (const auto& name : foreign) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_EQ(listed(folder), std::vector<std::string>{kTuesday});
  // A folder that does not exist lists as empty rather than failing.
  EXPECT_TRUE(list_archives(temp.path() / "nikde").value().empty());
}

TEST_F(ArchiveFolder, ReadsArchivesOnlyAsText) {
  fs::create_directories(folder);
  // Byte 0xc3 followed by 0x28 is not valid UTF-8, so the read must refuse it as not text.
  put(folder / kMonday, "{\"ciphertext\":\"\xc3\x28\"}");
  EXPECT_EQ(read_archive(files, folder, kMonday).error(),
            (Error{code::backup, std::string(message::kArchiveNotText)}));
}

// With listed_name an absent name is refused and nothing is deleted; with any_name a malformed
// name still fails with code "backup", while a well-formed absent name is accepted.
TEST_F(ArchiveFolder, DiscardsBeforeAListedNameOnly) {
  fs::create_directories(folder);
  for (const auto& name : {kMonday, kTuesday, kWednesday}) put(folder / name, name);
  // A name that is not there would sort after all three and take them all.
  const std::string unknown = "talvoris-zaloha-2026-02-01-0000.talvoris";
  auto refused = discard_before(files, folder, unknown, DiscardBy::listed_name);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), (Error{code::backup, std::string(message::kDiscardNameUnknown)}));
  EXPECT_EQ(listed(folder).size(), 3u);
  EXPECT_EQ(discard_before(files, folder, "talvoris-zaloha-x:y.talvoris", DiscardBy::any_name)
                .error()
                .code,
            code::backup);

  // Discarding before kWednesday deletes kMonday and kTuesday, so the count is 2.
  EXPECT_EQ(discard_before(files, folder, kWednesday, DiscardBy::listed_name).value(), 2u);
  EXPECT_EQ(listed(folder), std::vector<std::string>{kWednesday});
  // Only kWednesday is left and it sorts before the unknown name, so any_name deletes that one.
  EXPECT_EQ(discard_before(files, folder, unknown, DiscardBy::any_name).value(), 1u);
}

// Only the two temporary shapes are removed: a dot, an archive name and ".tmp", or an archive
// name, a six-character tag and ".tmp". Near misses are kept: a non-archive name, no leading dot,
// a dot before a non-archive name, and a five-character tag.
TEST_F(ArchiveFolder, RemovesWhatInterruptedWritesLeft) {
  fs::create_directories(folder);
  const std::vector<std::string> leftovers = {"." + kMonday + ".tmp", kTuesday + ".Ab12Cd.tmp"};
  const std::vector<std::string> kept = {"poznamky.tmp", kTuesday + ".tmp", ".x.talvoris.tmp",
                                         kTuesday + ".Ab12C.tmp"};
  for (const auto& name : leftovers) put(folder / name, "half");
  for (const auto& name : kept) put(folder / name, "mine");
  ASSERT_TRUE(write_archive(files, folder, kWednesday, "whole", Thinning::after_write).ok());
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(folder / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
}

// Whatever step a write dies before, every listed archive holds one whole
// content it was given, and the next write tidies up.
TEST_F(ArchiveFolder, NeverListsAHalfWrittenArchive) {
  // Both contents are compared whole, so any mixture or truncation of them fails the check.
  const std::string old_contents(5000, 'o'), new_contents(7000, 'n');
  std::size_t steps_of_a_whole_write = 0;
  // Each pass stops the faulty write one step later, in a fresh folder, until a write finishes.
  for (std::size_t stop = 0;; ++stop) {
    testing::TempFolder run;
    fs::path here = run.path() / "zalohy";
    ASSERT_TRUE(write_archive(files, here, kMonday, old_contents, Thinning::after_write).ok());
    testing::FaultyFileSystem faulty(files);
    faulty.stop_at_step(stop);
    // Whether this pass got through every step; the listed archives are checked either way.
    bool completed = write_archive(faulty, here, kMonday, new_contents, Thinning::after_write).ok();
    for (const auto& name : listed(here)) {
      std::string text = file_text(here / name);
      EXPECT_TRUE(text == old_contents || text == new_contents) << "stopped at " << stop;
    }
    // An unhindered write afterwards must remove whatever the stopped write left, leaving exactly
    // the two archives.
    ASSERT_TRUE(write_archive(files, here, kTuesday, "next", Thinning::after_write).ok());
    EXPECT_EQ(everything_in(here), (std::vector<std::string>{kMonday, kTuesday}));
    if (completed) {
      // The step count of the completed write bounds the loop and feeds the check below.
      steps_of_a_whole_write = faulty.steps().size();
      break;
    }
  }
  EXPECT_GE(steps_of_a_whole_write, 3u) << "write, rename, folder sync";

  // The write fails after 0 bytes, 1 byte, just under the old size and just under the new size;
  // each time the error carries the device's out-of-space text, the old archive keeps its contents
  // and no temporary file remains.
  for (std::size_t bytes : {0, 1, 4999, 6999}) {
    testing::TempFolder run;
    fs::path here = run.path() / "zalohy";
    ASSERT_TRUE(write_archive(files, here, kMonday, old_contents, Thinning::after_write).ok());
    testing::FaultyFileSystem faulty(files);
    faulty.fail_write_after(bytes);
    auto failed = write_archive(faulty, here, kMonday, new_contents, Thinning::after_write);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, code::backup);
    EXPECT_EQ(failed.error().message, "No space left on device");
    EXPECT_EQ(file_text(here / kMonday), old_contents);
    EXPECT_EQ(everything_in(here), std::vector<std::string>{kMonday});
  }
}

}  // namespace
}  // namespace talvoris::backup
