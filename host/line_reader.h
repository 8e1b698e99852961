#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace talvoris::host {

// Reads lines straight from a file descriptor into one buffer of its own. A
// request line may carry a password, a secret or dictated audio: no stream
// buffer keeps a copy, a line's bytes are wiped once the next line is asked
// for, and a buffer that must grow is wiped before it is given back.
class LineReader {
 public:
  explicit LineReader(int handle) : handle_(handle) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  // The next line without its "\n", valid until the next call; false at the
  // end of the input (a last line without "\n" still counts).
  bool next(std::string_view& line);

 private:
  void forget_line();
  bool read_more();

  int handle_;
  std::vector<char> buffer_ = std::vector<char>(64 * 1024);
  std::size_t line_end_ = 0;  // bytes [0, line_end_) are the line handed out
  std::size_t filled_ = 0;    // bytes [0, filled_) hold data
};

}  // namespace talvoris::host
