#include "platform/private_folders.h"

#include <sys/stat.h>

#include <cerrno>

namespace talvoris::platform {
namespace fs = std::filesystem;

std::error_code create_private_folders(const fs::path& folder) {
  std::error_code error;
  if (folder.empty() || fs::is_directory(folder, error)) return {};
  fs::path parent = folder.parent_path();
  if (parent != folder) {
    if (auto failed = create_private_folders(parent)) return failed;
  }
  // Made 0700 from the start, so there is no moment in which others can look in.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::error_code(errno, std::generic_category());
  }
  return {};
}

namespace {

constexpr auto kShared = fs::perms::group_all | fs::perms::others_all;

void take_shared_permissions(const fs::path& path, fs::file_status status) {
  if (status.type() != fs::file_type::regular && status.type() != fs::file_type::directory) return;
  if ((status.permissions() & kShared) == fs::perms::none) return;
  std::error_code ignored;
  fs::permissions(path, kShared, fs::perm_options::remove, ignored);
}

}  // namespace

void keep_private(const fs::path& root) {
  std::error_code error;
  take_shared_permissions(root, fs::symlink_status(root, error));
  if (error) return;
  // The iterator does not descend into linked folders, and symlink_status
  // describes a link itself, which is left alone.
  fs::recursive_directory_iterator entries(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    std::error_code status_error;
    auto status = entries->symlink_status(status_error);
    if (!status_error) take_shared_permissions(entries->path(), status);
  }
}

}  // namespace talvoris::platform
