/*
 * Checks that a failed import leaves no finished chunk behind, whether the source fails, the disk
 * fills up, or the file system stops at any of the first nine steps. A crash may leave ".tmp"
 * files, but any file under a final ".ksc" name must be exactly a whole chunk's size.
 */
#include "files/file_import.h"

#include <gtest/gtest.h>

#include "commands/error_codes.h"
#include "fileio/testing/faulty_file_system.h"
#include "testing/temp_folder.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;

// Three pieces: two full ones and a last one of 10 bytes.
constexpr std::size_t kThreeChunks = 2 * kChunkPlaintext + 10;

// A fixed 32-byte key, so no key store is needed.
OwnerKey fixed_key() { return *OwnerKey::adopt(crypto::SecretBytes(std::vector<std::uint8_t>(32, 3))); }

// Counts the entries in the folder, and gives 0 when it does not exist yet.
std::size_t files_in(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(folder, error)) return 0;
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// A source that fails at its third piece, after two chunks were stored.
TEST(FileImport, AFailingSourceLeavesNoChunkBehind) {
  testing::TempFolder folder;
  platform::SystemFileSystem disk;
  platform::SystemRandom random;
  ChunkStore store(disk, folder.path());
  std::vector<std::uint8_t> bytes(kThreeChunks, 1);
  PieceSource inner = bytes_source(bytes);
  int pieces = 0;
  // Call 1 fills the first piece and call 2 is its look-ahead, so the first chunk is written; call
  // 3, the look-ahead for the second piece, fails.
  PieceSource failing = [&](std::span<std::uint8_t> piece) -> Result<std::size_t> {
    if (++pieces == 3) return Error{code::path, "Súbor sa nedá prečítať: Input/output error"};
    return inner(piece);
  };
  auto stored = import_file(store, random, fixed_key(), "C1", "F1", failing);
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error().message, "Súbor sa nedá prečítať: Input/output error");
  EXPECT_EQ(pieces, 3);
  // The first chunk, already written, was removed when the import returned early.
  EXPECT_EQ(files_in(store.folder()), 0u);
}

TEST(FileImport, AFullDiskLeavesNoChunkBehind) {
  testing::TempFolder folder;
  platform::SystemFileSystem disk;
  testing::FaultyFileSystem faulty(disk);
  platform::SystemRandom random;
  ChunkStore store(faulty, folder.path());
  std::vector<std::uint8_t> bytes(kThreeChunks, 1);
  // The faulty file system makes later writes fail, so the store reports no space left on the
  // device.
  faulty.fail_write_after(1000);
  auto stored = import_file(store, random, fixed_key(), "C1", "F1", bytes_source(bytes));
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error().message, "Chyba súboru: No space left on device");
  EXPECT_EQ(files_in(store.folder()), 0u);
}

// A crash between the steps of a chunk never leaves a partial chunk under a
// final name: what is left is a ".tmp" file or whole chunks, which garbage
// collection removes as unlisted.
TEST(FileImport, ACrashLeavesOnlyTemporaryFilesOrWholeChunks) {
  // Each pass gets a fresh folder and stops the file system at a different step, from 0 to 8.
  for (std::size_t crash_at = 0; crash_at < 9; ++crash_at) {
    testing::TempFolder folder;
    platform::SystemFileSystem disk;
    testing::FaultyFileSystem faulty(disk);
    platform::SystemRandom random;
    ChunkStore store(faulty, folder.path());
    std::vector<std::uint8_t> bytes(kThreeChunks, 1);
    faulty.stop_at_step(crash_at);
    ASSERT_FALSE(import_file(store, random, fixed_key(), "C1", "F1", bytes_source(bytes)));
    for (const auto& entry : fs::directory_iterator(store.folder())) {
      std::string name = entry.path().filename().string();
      if (name.ends_with(".ksc")) {
        auto size = fs::file_size(entry.path());
        // A whole full chunk is kChunkPlaintext plus the overhead, and the whole last chunk is its
        // 10 bytes plus the overhead.
        EXPECT_TRUE(size == kChunkPlaintext + kChunkOverhead || size == 10 + kChunkOverhead)
            << crash_at << ": " << size;
      } else {
        EXPECT_TRUE(name.ends_with(".tmp")) << name;
      }
    }
  }
}

}  // namespace
}  // namespace talvoris::files
