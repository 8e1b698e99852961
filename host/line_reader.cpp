/*
 * Hands out lines from one growable buffer: next looks for a newline in the bytes already read,
 * reads more from the descriptor only when none is found, and returns a view into the buffer. The
 * following call to next first wipes that line and shifts the unread rest to the front.
 */
#include "line_reader.h"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace talvoris::host {

LineReader::~LineReader() { sodium_memzero(buffer_.data(), buffer_.size()); }

// Wipes the line handed out last and moves what follows it to the front.
void LineReader::forget_line() {
  if (line_end_ == 0) return;
  std::size_t rest = filled_ - line_end_;
  std::memmove(buffer_.data(), buffer_.data() + line_end_, rest);
  // Zeroes the line's former bytes. For example, with filled_ 10 and line_end_ 4, rest is 6: six
  // bytes move to the front and bytes 6 to 9 are zeroed.
  sodium_memzero(buffer_.data() + rest, filled_ - rest);
  filled_ = rest;
  line_end_ = 0;
}

bool LineReader::read_more() {
  if (filled_ == buffer_.size()) {
    std::vector<char> larger(buffer_.size() * 2);
    std::copy(buffer_.begin(), buffer_.end(), larger.begin());
    sodium_memzero(buffer_.data(), buffer_.size());
    buffer_.swap(larger);
  }
  for (;;) {
    ssize_t got = ::read(handle_, buffer_.data() + filled_, buffer_.size() - filled_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    filled_ += static_cast<std::size_t>(got);
    return true;
  }
}

bool LineReader::next(std::string_view& line) {
  forget_line();
  std::size_t searched = 0;
  for (;;) {
    auto end = std::find(buffer_.begin() + static_cast<std::ptrdiff_t>(searched),
                         buffer_.begin() + static_cast<std::ptrdiff_t>(filled_), '\n');
    if (end != buffer_.begin() + static_cast<std::ptrdiff_t>(filled_)) {
      auto length = static_cast<std::size_t>(end - buffer_.begin());
      line = std::string_view(buffer_.data(), length);
      line_end_ = length + 1;
      return true;
    }
    // Only newly read bytes are searched next, so a long line is scanned once.
    searched = filled_;
    if (!read_more()) break;
  }
  if (filled_ == 0) return false;
  line = std::string_view(buffer_.data(), filled_);
  line_end_ = filled_;
  return true;
}

}  // namespace talvoris::host
