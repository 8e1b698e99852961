#include "files/folder_listing.h"

#include <algorithm>

#include "commands/error_codes.h"
#include "files/file_messages.h"

namespace talvoris::files {
namespace {

namespace fs = std::filesystem;

Error unreadable(const std::error_code& error) {
  return Error{code::path, std::string(message::kCannotReadFolder) + error.message()};
}

std::vector<std::string> folders_up_to(const fs::path& file, const fs::path& chosen) {
  std::vector<std::string> names;
  for (fs::path folder = file.parent_path(); folder != chosen && folder.has_relative_path();
       folder = folder.parent_path()) {
    names.push_back(folder.filename().string());
  }
  names.push_back(chosen.filename().string());
  return names;
}

}  // namespace

Result<std::vector<ListedFile>> list_folder(const fs::path& folder) {
  // A chosen "/home/x/" names the folder "x", not "".
  const fs::path chosen = folder.has_filename() ? folder : folder.parent_path();
  std::error_code error;
  fs::recursive_directory_iterator entries(chosen, fs::directory_options::skip_permission_denied,
                                           error);
  if (error) return unreadable(error);

  std::vector<ListedFile> files;
  for (; entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    if (error) return unreadable(error);
    const fs::file_type type = entries->symlink_status(error).type();
    if (error) return unreadable(error);
    if (type == fs::file_type::directory && entries.depth() >= kDeepestFolder) {
      entries.disable_recursion_pending();
    }
    if (type != fs::file_type::regular) continue;
    if (files.size() == kMostFolderFiles) return Error{code::size, std::string(message::kTooManyFiles)};
    files.push_back({entries->path(), folders_up_to(entries->path(), chosen)});
  }
  if (error) return unreadable(error);
  std::sort(files.begin(), files.end(),
            [](const ListedFile& a, const ListedFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace talvoris::files
