#pragma once

#include <filesystem>
#include <optional>
#include <string>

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
};

}  // namespace talvoris::platform
