/*
 * Writes a file through a POSIX descriptor: create opens it owner-only and truncated, write loops
 * until all bytes are taken, finish syncs and closes.
 */
#include "platform/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "commands/error_codes.h"

namespace talvoris::platform {
namespace {

Error system_error(int error_number) { return Error{code::path, std::strerror(error_number)}; }

}  // namespace

Result<FileWriter> FileWriter::create(const std::filesystem::path& file) {
  int handle = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  // O_NOFOLLOW makes open fail on a link at `file`.
  if (handle < 0) return system_error(errno);
  return FileWriter(handle);
}

FileWriter::FileWriter(FileWriter&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FileWriter::~FileWriter() {
  if (handle_ >= 0) ::close(handle_);
}

Status FileWriter::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    // A write may take fewer bytes than asked; the loop sends the rest, and EINTR simply retries.
    ssize_t written = ::write(handle_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return success();
}

Status FileWriter::finish() {
  if (::fsync(handle_) != 0) return system_error(errno);
  // Cleared first, so the destructor never closes the descriptor again after a failed close.
  int handle = std::exchange(handle_, -1);
  if (::close(handle) != 0) return system_error(errno);
  return success();
}

}  // namespace talvoris::platform
