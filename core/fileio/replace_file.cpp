#include "fileio/replace_file.h"

namespace talvoris::fileio {

Status replace_file(platform::FileSystem& files, const std::filesystem::path& target,
                    std::string_view bytes, const std::filesystem::path& temp) {
  if (Status written = files.write_synced(temp, bytes); !written) return written;
  if (Status renamed = files.rename(temp, target); !renamed) return renamed;
  std::filesystem::path folder = target.parent_path();
  return files.sync_folder(folder.empty() ? "." : folder);
}

}  // namespace talvoris::fileio
