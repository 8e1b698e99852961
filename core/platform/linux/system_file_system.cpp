/*
 * Reads files and writes them durably with plain POSIX calls. Descriptor closes each open handle
 * on every return path. The write paths fsync their data and then use close_checked, so a failed
 * close is reported instead of ignored. Every failure becomes a vault file_error carrying the
 * strerror text.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/vault_errors.h"
#include "platform/file_system.h"

namespace talvoris::platform {
namespace {

// Callers pass errno straight after the failing call, before anything else can change it.
Error file_error(int error_number) {
  return vault_error(VaultError::file_error, std::strerror(error_number));
}

// Closes on every path; a failing close after a write can mean lost data, so
// callers that wrote check it through close_checked instead.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // fd_ is cleared before closing, so the destructor never closes this handle a second time, even
  // when close fails.
  Status close_checked() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return file_error(errno);
    return success();
  }

 private:
  int fd_;
};

// Writes everything, forces it to disk and closes the file.
Status write_all_synced(Descriptor& fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A short write removes only the bytes written, and the loop repeats until nothing is left;
    // EINTR retries the same bytes.
    ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return file_error(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // On an fsync failure the handle is still owned by the Descriptor, which closes it on return.
  if (::fsync(fd.get()) != 0) return file_error(errno);
  return fd.close_checked();
}

}  // namespace

Result<std::optional<std::string>> SystemFileSystem::read(const std::filesystem::path& file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    // A missing file gives an empty optional, while an existing empty file gives an empty string.
    if (errno == ENOENT) return std::optional<std::string>();
    return file_error(errno);
  }
  std::string contents;
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return file_error(errno);
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  return std::optional<std::string>(std::move(contents));
}

Status SystemFileSystem::write_synced(const std::filesystem::path& file, std::string_view bytes) {
  // O_NOFOLLOW refuses a link as the last component, and mode 0600 applies only when the file is
  // created.
  Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) return file_error(errno);
  return write_all_synced(fd, bytes);
}

Result<std::filesystem::path> SystemFileSystem::write_temp_synced(
    const std::filesystem::path& target, std::string_view bytes) {
  constexpr std::string_view kSuffix = ".tmp";
  std::filesystem::path folder = target.parent_path();
  // A bare name has an empty parent, so "vault.db" becomes "./vault.db.XXXXXX.tmp".
  if (folder.empty()) folder = ".";
  // mkostemps creates the file with O_EXCL and mode 0600, and fills in the X's.
  std::string name = (folder / target.filename()).string() + ".XXXXXX" + std::string(kSuffix);
  // The suffix length 4 tells mkostemps that the six X's come before ".tmp"; it rewrites name in
  // place to the real file name.
  Descriptor fd(::mkostemps(name.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC));
  if (!fd.valid()) return file_error(errno);
  if (Status written = write_all_synced(fd, bytes); !written) {
    ::unlink(name.c_str());
    return std::move(written).take_error();
  }
  return std::filesystem::path(name);
}

Status SystemFileSystem::remove(const std::filesystem::path& file) {
  // A file that is already gone counts as removed.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return file_error(errno);
  return success();
}

Status SystemFileSystem::rename(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
  // POSIX rename replaces an existing target in one step when both are on the same file system.
  if (::rename(from.c_str(), to.c_str()) != 0) return file_error(errno);
  return success();
}

Status SystemFileSystem::sync_folder(const std::filesystem::path& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return file_error(errno);
  // An fsync of the folder makes entry changes in it durable, such as a new or renamed file.
  if (::fsync(fd.get()) != 0) return file_error(errno);
  return fd.close_checked();
}

Status SystemFileSystem::copy_synced(const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
  Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!source.valid()) return file_error(errno);
  // O_EXCL makes the copy fail if the target exists, so no existing file is overwritten.
  Descriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!target.valid()) return file_error(errno);
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(source.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return file_error(errno);
    }
    if (got == 0) break;
    std::string_view rest(buffer, static_cast<std::size_t>(got));
    // This inner loop handles short writes for each chunk read, just as write_all_synced does.
    while (!rest.empty()) {
      ssize_t written = ::write(target.get(), rest.data(), rest.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return file_error(errno);
      }
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  // Only the target's close is checked, because only it was written; the destructor closes the
  // source.
  if (::fsync(target.get()) != 0) return file_error(errno);
  return target.close_checked();
}

}  // namespace talvoris::platform
