#pragma once

#include "platform/paths.h"

namespace talvoris::platform {

// Folders after the XDG rules: data in $XDG_DATA_HOME (default
// ~/.local/share) joined with the application identifier; documents where
// the user's user-dirs.dirs puts them.
class XdgPaths final : public Paths {
 public:
  explicit XdgPaths(Environment environment = process_environment())
      : environment_(std::move(environment)) {}

  Result<std::filesystem::path> data_folder() const override;
  // XDG_DOCUMENTS_DIR from user-dirs.dirs, else ~/Documents; without a home
  // folder, the data folder.
  Result<std::filesystem::path> documents_folder() const override;
  // XDG_DOWNLOAD_DIR and XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Downloads
  // and ~/Desktop.
  std::optional<std::filesystem::path> downloads_folder() const override;
  std::optional<std::filesystem::path> desktop_folder() const override;
  // $XDG_RUNTIME_DIR/eu.talvoris.app/otvorene while that runtime folder
  // exists, else the same below $XDG_CACHE_HOME (default ~/.cache).
  Result<std::filesystem::path> open_copies_folder() const override;

 private:
  Result<std::filesystem::path> home() const;
  std::optional<std::filesystem::path> user_folder(std::string_view key,
                                                   std::string_view fallback) const;
  Environment environment_;
};

}  // namespace talvoris::platform
