// Removing folders and files without ever following a symbolic link: every
// folder is opened relative to its parent with O_NOFOLLOW, and every entry
// is examined with lstat semantics before it is removed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "commands/vault_errors.h"
#include "platform/file_system.h"

namespace talvoris::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A folder descriptor that closes itself.
class Folder {
 public:
  explicit Folder(int fd) : fd_(fd) {}
  Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  Folder& operator=(Folder&&) = delete;
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes the folder held so far and holds `fd` instead, keeping errno.
  void replace(int fd) {
    int error = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    errno = error;
  }

 private:
  int fd_;
};

// Whether a failure to open a folder means there is no folder of ours there:
// it is missing, or it is a link (or a file) where a folder should be.
bool not_our_folder(int error) { return error == ENOENT || error == ELOOP || error == ENOTDIR; }

// `root` itself (which may be reached through links: it is the program's own
// folder), then each part of `below` relative to the one before, never
// through a link. errno tells why it failed.
Folder open_below(const fs::path& root, const fs::path& below) {
  Folder folder(::open(root.c_str(), kFolderFlags));
  for (const auto& part : below) {
    if (!folder.valid()) break;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      folder.replace(-1);
      errno = ELOOP;
      break;
    }
    folder.replace(::openat(folder.get(), part.c_str(), kFolderFlags | O_NOFOLLOW));
  }
  return folder;
}

std::vector<std::string> entry_names(int folder) {
  std::vector<std::string> names;
  int copy = ::dup(folder);
  if (copy < 0) return names;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

int remove_entry(int parent, const std::string& name);

// Empties the open folder; 0 or the first errno.
int clear_folder(int folder) {
  for (const std::string& name : entry_names(folder)) {
    if (int error = remove_entry(folder, name); error != 0) return error;
  }
  return 0;
}

// Removes `name` in `parent`: a folder with all it holds, anything else
// (a link included) as itself. 0 or the errno.
int remove_entry(int parent, const std::string& name) {
  struct stat status {};
  if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (S_ISDIR(status.st_mode)) {
    Folder folder(::openat(parent, name.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!folder.valid()) return errno;
    if (int error = clear_folder(folder.get()); error != 0) return error;
    if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) return errno;
    return 0;
  }
  if (::unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
  return 0;
}

Error file_error(int error_number) {
  return vault_error(VaultError::file_error, std::strerror(error_number));
}

}  // namespace

Result<std::size_t> SystemFileSystem::remove_entries(const fs::path& root, const fs::path& below,
                                                     const NameFilter& matches) {
  Folder folder = open_below(root, below);
  if (!folder.valid()) {
    if (not_our_folder(errno)) return std::size_t{0};
    return file_error(errno);
  }
  std::size_t removed = 0;
  for (const std::string& name : entry_names(folder.get())) {
    if (!matches(name)) continue;
    if (int error = remove_entry(folder.get(), name); error != 0) return file_error(error);
    ++removed;
  }
  return removed;
}

Status SystemFileSystem::remove_tree(const fs::path& root, const fs::path& below) {
  if (!below.has_filename()) return success();
  Folder parent = open_below(root, below.parent_path());
  if (!parent.valid()) {
    if (not_our_folder(errno)) return success();
    return file_error(errno);
  }
  if (int error = remove_entry(parent.get(), below.filename().string()); error != 0) {
    return file_error(error);
  }
  return success();
}

}  // namespace talvoris::platform
