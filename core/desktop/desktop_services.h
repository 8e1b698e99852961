#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/slot.h"
#include "desktop/web_addresses.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/disk_info.h"
#include "platform/file_system.h"
#include "platform/opener.h"
#include "platform/paths.h"
#include "platform/timer.h"
#include "platform/window_focus.h"
#include "state/app_state.h"

namespace talvoris::desktop {

// Where the next export goes: the path from the last save dialog, and the
// cloud service that synchronises its folder, if any.
struct ExportTarget {
  std::filesystem::path path;
  std::optional<std::string> cloud;
};

// What the desktop commands work with. Services a program without a window
// lacks are null and reported as unavailable.
struct DesktopServices {
  AppState& state;
  const platform::Paths& paths;
  platform::FileSystem& files;
  std::shared_ptr<platform::Clipboard> clipboard;
  platform::Timer& timer;
  platform::Dialogs* dialogs;
  platform::Opener& opener;
  platform::DiskInfo& disk;
  platform::WindowFocus* window;
  platform::Environment environment;
  WebSites sites;
  // Where window_activate records the focus it found; may be empty.
  std::function<void(std::string_view)> focus_log;
  Slot<std::optional<ExportTarget>, SlotRank::export_target> export_target;
};

// The vendor's and the legislation portal's sites from the program's
// configuration.
WebSites configured_web_sites();

}  // namespace talvoris::desktop
