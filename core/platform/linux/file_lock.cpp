#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace talvoris::platform {

// flock, not fcntl: a classic fcntl lock vanishes when any descriptor of the
// file is closed anywhere in the process.
ExclusiveFileLock ExclusiveFileLock::try_acquire(const std::filesystem::path& file) {
  int handle = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (handle < 0) return {Outcome::failed, -1};
  if (::flock(handle, LOCK_EX | LOCK_NB) == 0) return {Outcome::acquired, handle};
  Outcome outcome = errno == EWOULDBLOCK ? Outcome::held_elsewhere : Outcome::failed;
  ::close(handle);
  return {outcome, -1};
}

ExclusiveFileLock::ExclusiveFileLock(ExclusiveFileLock&& other) noexcept
    : outcome_(other.outcome_), handle_(std::exchange(other.handle_, -1)) {}

ExclusiveFileLock::~ExclusiveFileLock() {
  if (handle_ >= 0) ::close(handle_);
}

}  // namespace talvoris::platform
