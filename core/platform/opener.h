#pragma once

#include <filesystem>
#include <string_view>

#include "commands/error.h"

namespace talvoris::platform {

// Hands a web address to the user's browser, or a file to the program the
// desktop associates with its type, without waiting for either.
class Opener {
 public:
  virtual ~Opener() = default;
  // A failure carries the system's text.
  virtual Status open_web(std::string_view address) = 0;
  virtual Status open_file(const std::filesystem::path& file) = 0;
};

// xdg-open, started with an argv: the address or path is one argument and
// never passes through a shell.
class XdgOpener final : public Opener {
 public:
  Status open_web(std::string_view address) override;
  Status open_file(const std::filesystem::path& file) override;
};

}  // namespace talvoris::platform
