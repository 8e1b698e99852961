#include "platform/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "commands/error_codes.h"

namespace talvoris::platform {
namespace {

Error system_error(int error_number) { return Error{code::path, std::strerror(error_number)}; }

}  // namespace

Result<SourceFile> SourceFile::open(const std::filesystem::path& file) {
  // Non-blocking, so a pipe does not hold the open until someone writes.
  int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (handle < 0) return system_error(errno);
  struct stat info {};
  if (::fstat(handle, &info) != 0) {
    int failed = errno;
    ::close(handle);
    return system_error(failed);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(handle);
    return system_error(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  }
  int flags = ::fcntl(handle, F_GETFL);
  if (flags >= 0) ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
  return SourceFile(handle, static_cast<std::uint64_t>(info.st_size));
}

SourceFile::SourceFile(SourceFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), size_(other.size_) {}

SourceFile::~SourceFile() {
  if (handle_ >= 0) ::close(handle_);
}

Result<std::size_t> SourceFile::read(std::span<std::uint8_t> buffer) {
  // 64 KiB at a time: large reads of a slow disk would hold the buffer no
  // better and report progress no sooner.
  constexpr std::size_t kStep = 64 * 1024;
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    std::size_t want = std::min(kStep, buffer.size() - filled);
    ssize_t got = ::read(handle_, buffer.data() + filled, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

}  // namespace talvoris::platform
