#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/error.h"

namespace talvoris::platform {

// The folders the program keeps its files in.
class Paths {
 public:
  virtual ~Paths() = default;

  // The per-user data folder (not created here).
  virtual Result<std::filesystem::path> data_folder() const = 0;

  // The user's documents folder (not created here), where backups go.
  virtual Result<std::filesystem::path> documents_folder() const = 0;
};

// Reads one environment variable; injectable so tests need not touch the
// process environment.
using Environment = std::function<std::optional<std::string>(std::string_view)>;
Environment process_environment();

}  // namespace talvoris::platform
