#pragma once

#include <gtk/gtk.h>

#include <filesystem>

#include "platform/file_system.h"
#include "window_placement.h"

namespace talvoris::app {

// Opens the main window fitted to its monitor, or where it was left, and
// remembers where it is when it closes.
class GtkWindowPlacement {
 public:
  explicit GtkWindowPlacement(const std::filesystem::path& data_folder)
      : file_(files_, data_folder / kPlacementFileName) {}

  // Before the window is shown.
  void attach(GtkWindow* window, const WindowLimits& limits);

 private:
  static gboolean on_configure(GtkWidget* window, GdkEventConfigure* event, gpointer self);
  static gboolean on_state(GtkWidget* window, GdkEventWindowState* event, gpointer self);
  static void on_destroy(GtkWidget* window, gpointer self);

  platform::SystemFileSystem files_;
  PlacementFile file_;
  // The frame of the window when last neither maximised nor full screen, so
  // that a maximised window comes back maximised over its own size.
  WindowPlacement current_;
};

}  // namespace talvoris::app
