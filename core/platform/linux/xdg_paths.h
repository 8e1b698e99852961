#pragma once

#include "platform/paths.h"

namespace talvoris::platform {

// Folders after the XDG base-directory rules: $XDG_DATA_HOME (default
// ~/.local/share) joined with the application identifier.
class XdgPaths final : public Paths {
 public:
  explicit XdgPaths(Environment environment = process_environment())
      : environment_(std::move(environment)) {}

  Result<std::filesystem::path> data_folder() const override;

 private:
  Result<std::filesystem::path> home() const;
  Environment environment_;
};

}  // namespace talvoris::platform
