#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/error.h"

namespace talvoris::files {

// How far a folder chosen for import is searched: files in folders nested
// deeper below the chosen one are not looked at, and a folder with more
// files is refused as a whole.
inline constexpr int kDeepestFolder = 10;
inline constexpr std::size_t kMostFolderFiles = 5000;

struct ListedFile {
  std::filesystem::path path;
  // The names of the folders the file lies in, from its own folder up to
  // and including the chosen one.
  std::vector<std::string> folders;
};

// The regular files under `folder`, in path order. Links are neither listed
// nor followed, and folders that may not be read are passed over. "size"
// when there are more than kMostFolderFiles; "path" when the folder cannot
// be read.
Result<std::vector<ListedFile>> list_folder(const std::filesystem::path& folder);

}  // namespace talvoris::files
