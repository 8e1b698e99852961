#pragma once

#include <string_view>

#include "commands/error.h"

namespace talvoris::platform {

// Hands a web address to the user's browser, without waiting for it.
class Opener {
 public:
  virtual ~Opener() = default;
  // A failure carries the system's text.
  virtual Status open_web(std::string_view address) = 0;
};

// xdg-open, started with an argv: the address is one argument and never
// passes through a shell.
class XdgOpener final : public Opener {
 public:
  Status open_web(std::string_view address) override;
};

}  // namespace talvoris::platform
