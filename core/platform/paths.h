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

  // The folders a browser saves into and the desktop: a file imported from
  // one of them is usually a stray copy worth deleting. None when unknown.
  virtual std::optional<std::filesystem::path> downloads_folder() const = 0;
  virtual std::optional<std::filesystem::path> desktop_folder() const = 0;

  // Where decrypted copies opened in other programs are kept for a while
  // (not created here): a per-session folder that the system clears, when
  // there is one.
  virtual Result<std::filesystem::path> open_copies_folder() const = 0;
};

// Reads one environment variable; injectable so tests need not touch the
// process environment.
using Environment = std::function<std::optional<std::string>(std::string_view)>;
Environment process_environment();

}  // namespace talvoris::platform
