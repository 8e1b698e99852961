/*
 * Writes the new bytes to a synced temporary file, renames it over the target, then syncs the
 * folder, removing the temporary file if the rename fails.
 */
#include "fileio/replace_file.h"

namespace talvoris::fileio {

Status replace_file(platform::FileSystem& files, const std::filesystem::path& target,
                    std::string_view bytes) {
  Result<std::filesystem::path> temp = files.write_temp_synced(target, bytes);
  if (!temp) return std::move(temp).take_error();
  if (Status renamed = files.rename(*temp, target); !renamed) {
    (void)files.remove(*temp);
    return renamed;
  }
  std::filesystem::path folder = target.parent_path();
  // A bare file name has an empty parent, so "." is synced.
  return files.sync_folder(folder.empty() ? "." : folder);
}

}  // namespace talvoris::fileio
