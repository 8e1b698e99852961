#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/error.h"

namespace talvoris::platform {

// The system's file dialogs. They may block the calling worker thread while
// the user decides; the window stays responsive.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A save dialog in `folder` proposing `name`, filtered to `extension`
  // (without the dot). None when the user cancels.
  virtual Result<std::optional<std::filesystem::path>> save_file(
      const std::filesystem::path& folder, const std::string& name,
      const std::string& extension) = 0;

  // An open dialog that allows several files, filtered to `extensions`
  // (without dots) under the caption `caption` when any are given. The
  // chosen paths; none when the user cancels.
  virtual Result<std::vector<std::filesystem::path>> open_files(
      const std::vector<std::string>& extensions, const std::string& caption) = 0;

  // A dialog that chooses one folder, titled `caption` when it is given. The
  // chosen folder; none when the user cancels.
  virtual Result<std::optional<std::filesystem::path>> open_folder(const std::string& caption) = 0;
};

}  // namespace talvoris::platform
