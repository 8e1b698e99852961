#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace talvoris::app {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Rect&) const = default;
};

// Where the main window was when it last closed.
struct WindowPlacement {
  Rect frame;
  bool maximized = false;

  bool operator==(const WindowPlacement&) const = default;
};

struct WindowLimits {
  int width = 0;  // the configured default size
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

// The frame the window opens with. A remembered frame is kept when enough of
// it lies on the monitor's work area that its title bar can be grabbed
// (a monitor that has gone would otherwise hide the window); it shrinks to
// the work area when the monitor got smaller. Without one, the configured
// size is fitted to the work area, never below the minimum, and centred.
Rect opening_frame(const std::optional<WindowPlacement>& remembered, const WindowLimits& limits,
                   const Rect& work_area);

// The file text of a placement, and back; unreadable text gives nothing.
std::string placement_text(const WindowPlacement& placement);
std::optional<WindowPlacement> read_placement(std::string_view text);

// The placement file in the data folder, replaced whole on every save.
class PlacementFile {
 public:
  PlacementFile(platform::FileSystem& files, std::filesystem::path file)
      : files_(files), file_(std::move(file)) {}

  std::optional<WindowPlacement> load() const;
  // Best effort: a window that opens at the default size is no loss.
  void save(const WindowPlacement& placement) const;

 private:
  platform::FileSystem& files_;
  std::filesystem::path file_;
};

inline constexpr std::string_view kPlacementFileName = "okno.json";

}  // namespace talvoris::app
