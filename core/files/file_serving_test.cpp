/*
 * Exercises serve_file on files imported through the FilesTest fixture. It covers whole answers
 * and 8 MiB windows with their exact headers, single ranges, refusals with empty bodies, a size
 * column that disagrees with the chunks, and how many chunk files a range across a chunk boundary
 * reads. Contents come from pattern() with different seeds, so bytes taken from a wrong offset
 * show up as a mismatch.
 */
#include "files/file_serving.h"

#include <gtest/gtest.h>

#include <atomic>

#include "fileio/testing/watched_reads.h"
#include "files/files_fixture.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;
using testing_support::args;
using testing_support::FilesTest;
using testing_support::pattern;

constexpr std::uint64_t kMiB = 1024 * 1024;

class FileServingTest : public FilesTest {
 protected:
  // Goes through the test core's own state and file system. The last test instead calls the free
  // serve_file with a counting file system.
  FileAnswer get(std::string_view path, std::optional<std::string_view> range = std::nullopt) {
    return core.serve_file(path, range);
  }

  // Returns "(none)" for an absent header, so a failed expectation prints readable text.
  static std::string header(const FileAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
      if (key == name) return value;
    }
    return "(none)";
  }

  static std::vector<std::uint8_t> body(const FileAnswer& answer) {
    return {answer.body.data(), answer.body.data() + answer.body.size()};
  }
};

TEST_F(FileServingTest, WholeSmallFilesAndWindowsOfLargeOnes) {
  add_client("C1");
  // 1 MiB is below the 8 MiB window, so this file is answered whole with 200.
  store("C1", "PIC", pattern(kMiB), "foto.png", "image/png");
  store("C1", "REC", pattern(20 * kMiB, 9), "nahravka.webm", "audio/webm");
  store("C1", "TXT", pattern(1000, 4), "a.txt", "text/plain");

  FileAnswer picture = get("/PIC");
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(body(picture), pattern(kMiB));
  using Headers = std::vector<std::pair<std::string, std::string>>;
  // The full header list is checked in order, and a whole answer has no Content-Range.
  EXPECT_EQ(picture.headers,
            (Headers{{"Content-Type", "image/png"},
                     {"Accept-Ranges", "bytes"},
                     {"Cache-Control", "no-store"},
                     {"X-Content-Type-Options", "nosniff"},
                     {"Content-Security-Policy",
                      "sandbox; default-src 'none'; img-src 'self' data: blob:; media-src 'self'"}}));

  FileAnswer recording = get("/REC");
  EXPECT_EQ(recording.status, 206);
  // With no Range, the 20 MiB recording yields only its first 8 MiB window, as a 206 whose
  // Content-Range is the last header.
  EXPECT_EQ(header(recording, "Content-Range"), "bytes 0-8388607/20971520");
  EXPECT_EQ(recording.headers.back().first, "Content-Range");
  auto whole = pattern(20 * kMiB, 9);
  EXPECT_EQ(body(recording), std::vector<std::uint8_t>(whole.begin(), whole.begin() + 8 * kMiB));
  // From 16 MiB to the end is 4 MiB, under the window, so this answer ends at the file's last
  // byte.
  FileAnswer rest = get("/REC", "bytes=16777216-");
  EXPECT_EQ(header(rest, "Content-Range"), "bytes 16777216-20971519/20971520");
  EXPECT_EQ(body(rest), std::vector<std::uint8_t>(whole.begin() + 16 * kMiB, whole.end()));

  auto text = pattern(1000, 4);
  // A path without a leading slash is accepted too. The suffix range for the last 100 of 1000
  // bytes becomes 900-999.
  FileAnswer suffix = get("TXT", "bytes=-100");
  EXPECT_EQ(suffix.status, 206);
  EXPECT_EQ(header(suffix, "Content-Range"), "bytes 900-999/1000");
  EXPECT_EQ(body(suffix), std::vector<std::uint8_t>(text.begin() + 900, text.end()));
  // The extra slashes are stripped. A start past the end is refused, so the whole file comes back
  // as 200 without a Content-Range.
  FileAnswer past_end = get("//TXT", "bytes=5000-");
  EXPECT_EQ(past_end.status, 200);
  EXPECT_EQ(body(past_end), text);
  EXPECT_EQ(header(past_end, "Content-Range"), "(none)");
}

TEST_F(FileServingTest, RefusalsCarryNoBody) {
  add_client("C1");
  // 4,194,305 bytes give the file at least two chunks, and the second one is damaged below.
  Json stored = store("C1", "F1", pattern(4'194'305));
  struct Case {
    std::string path;
    int status;
  };
  // An unknown id, ids left empty after stripping slashes, an encoded slash and a 63-character id
  // all answer 404. Each comes with an empty body and no-store.
  for (const auto& c : {Case{"/NONE", 404}, Case{"/", 404}, Case{"", 404}, Case{"/a%2Fb", 404},
                        Case{"/" + std::string(63, 'a'), 404}}) {
    FileAnswer answer = get(c.path);
    EXPECT_EQ(answer.status, c.status) << c.path;
    EXPECT_TRUE(answer.body.empty());
    EXPECT_EQ(header(answer, "Cache-Control"), "no-store");
  }
  // A damaged second chunk: the first window still reads, the second fails.
  fs::path second = chunk_file(stored["chunks"][1].get<std::string>());
  // Once truncated to 30 bytes, the second chunk no longer opens.
  fs::resize_file(second, 30);
  // The first 100 bytes lie in the first chunk, so this range is still served.
  EXPECT_EQ(get("/F1", "bytes=0-99").status, 206);
  FileAnswer damaged = get("/F1");
  // Reading from the start reaches the damaged chunk, so the answer is 500 with nothing sent.
  EXPECT_EQ(damaged.status, 500);
  EXPECT_TRUE(damaged.body.empty());

  // After the vault is locked, F1's record still loads but its key cannot be reached, giving 403.
  // An unknown id stays 404, because the record lookup comes first.
  ok("vault_lock");
  FileAnswer locked = get("/F1");
  EXPECT_EQ(locked.status, 403);
  EXPECT_TRUE(locked.body.empty());
  EXPECT_EQ(get("/NONE").status, 404);
}

TEST_F(FileServingTest, TheSizeColumnNeverStretchesTheBody) {
  add_client("C1");
  store("C1", "F1", pattern(1000));
  // A claimed size below what is stored cuts the body to 10 bytes. The answer stays 200 because
  // the span reaches the claimed size.
  set_row("UPDATE files SET size = 10 WHERE id = 'F1'", Json::array());
  FileAnswer shorter = get("/F1");
  EXPECT_EQ(shorter.status, 200);
  EXPECT_EQ(shorter.body.size(), 10u);
  // A claimed size above what is stored gives only the 1000 real bytes, as a 206 whose total is
  // the claimed size.
  set_row("UPDATE files SET size = 20971520 WHERE id = 'F1'", Json::array());
  FileAnswer longer = get("/F1");
  EXPECT_EQ(longer.status, 206);
  EXPECT_EQ(body(longer), pattern(1000));
  EXPECT_EQ(header(longer, "Content-Range"), "bytes 0-999/20971520");
}

TEST_F(FileServingTest, ARangeAcrossAChunkBoundaryReadsExactlyTwoChunks) {
  add_client("C1");
  // Stores 12 MiB of plaintext, so offset 4,194,304 falls inside the file.
  store("C1", "F1", pattern(3 * 4'194'304, 5));
  // A range reads only the chunks it needs.
  std::atomic<int> reads = 0;
  testing::WatchedReads counting;
  // Every file read through the watched file system is counted.
  counting.before_read = [&](const fs::path&) { ++reads; };
  // The inclusive range is 20 bytes, 10 on each side of offset 4,194,304, so exactly two chunk
  // reads are expected.
  FileAnswer answer = serve_file(core.state(), counting, "/F1", "bytes=4194294-4194313");
  EXPECT_EQ(answer.status, 206);
  EXPECT_EQ(reads, 2);
  auto whole = pattern(3 * 4'194'304, 5);
  EXPECT_EQ(body(answer), std::vector<std::uint8_t>(whole.begin() + 4'194'294, whole.begin() + 4'194'314));
}

}  // namespace
}  // namespace talvoris::files
