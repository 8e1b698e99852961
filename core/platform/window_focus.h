#pragma once

#include <string>

namespace talvoris::platform {

// The program's main window, as far as the core needs it.
class WindowFocus {
 public:
  virtual ~WindowFocus() = default;
  // Which windows hold the foreground and the keyboard, for the log.
  virtual std::string describe() = 0;
  // Brings the main window to the front; true when it worked.
  virtual bool activate_window() = 0;
  // Gives the web view the keyboard focus; true when it worked.
  virtual bool focus_web_view() = 0;
};

}  // namespace talvoris::platform
