/*
 * Tests the reader through a real pipe: read_all writes the input from a second thread while the
 * reader drains the other end, so inputs larger than the pipe's capacity do not block. The tests
 * check line splitting and wiping.
 */
#include "line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace talvoris::host {
namespace {

std::vector<std::string> read_all(const std::string& input) {
  int pipe_ends[2];
  EXPECT_EQ(::pipe(pipe_ends), 0);
  std::thread writer([&] {
    std::size_t written = 0;
    while (written < input.size()) {
      ssize_t n = ::write(pipe_ends[1], input.data() + written, input.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(pipe_ends[1]);
  });
  std::vector<std::string> lines;
  {
    // Scoped so its destructor wipes the buffer before the read end is closed.
    LineReader reader(pipe_ends[0]);
    std::string_view line;
    while (reader.next(line)) lines.emplace_back(line);
  }
  writer.join();
  ::close(pipe_ends[0]);
  return lines;
}

TEST(LineReader, SplitsLinesOfAnyLength) {
  const std::string long_line(300'000, 'a');  // several times the first buffer
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"one", "x\n", {"x"}},
      {"no final newline", "x\ny", {"x", "y"}},
      {"blank lines", "\n\nz\n", {"", "", "z"}},
      {"long", "a\n" + long_line + "\nb\n", {"a", long_line, "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_all(c.input), c.lines) << c.what;
  }
}

// The line handed out last is overwritten as soon as the next is asked for.
TEST(LineReader, ForgetsALineWhenTheNextIsRead) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const std::string input = "{\"password\":\"tajne-heslo\"}\nnext\n";
  ASSERT_EQ(::write(pipe_ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(pipe_ends[1]);
  LineReader reader(pipe_ends[0]);
  std::string_view first;
  ASSERT_TRUE(reader.next(first));
  const char* storage = first.data();
  const std::size_t length = first.size();
  std::string_view second;
  ASSERT_TRUE(reader.next(second));
  EXPECT_EQ(second, "next");
  // The first line is 26 bytes; the second call moved "next\n" (5 bytes) to the front and zeroed
  // the rest, so the 21 bytes from offset 5 of the old storage must all be zero.
  EXPECT_EQ(std::string(storage + second.size() + 1, length - second.size() - 1),
            std::string(length - second.size() - 1, '\0'));
  ::close(pipe_ends[0]);
}

}  // namespace
}  // namespace talvoris::host
