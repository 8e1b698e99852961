/*
 * Restores and remembers the main window's frame. attach loads the saved placement, picks a
 * monitor, and asks opening_frame for a frame within that monitor's work area. It then applies
 * size, position and the maximized state and connects the signals. Configure events keep
 * current_.frame up to date while the window is neither maximized nor fullscreen, state events
 * track maximized, and destroy saves current_ through file_.
 */
#include "gtk_window_placement.h"

namespace talvoris::app {
namespace {

GdkMonitor* monitor_for(GdkDisplay* display, const std::optional<WindowPlacement>& remembered) {
  if (remembered) {
    const Rect& frame = remembered->frame;
    // Uses the point at the frame's horizontal centre, 20 pixels below its top: x 100, width 800
    // and y 50 give (500, 70).
    return gdk_display_get_monitor_at_point(display, frame.x + frame.width / 2, frame.y + 20);
  }
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  // Without a primary monitor, the first monitor is used.
  return primary != nullptr ? primary : gdk_display_get_monitor(display, 0);
}

}  // namespace

void GtkWindowPlacement::attach(GtkWindow* window, const WindowLimits& limits) {
  std::optional<WindowPlacement> remembered = file_.load();
  GdkMonitor* monitor = monitor_for(gtk_widget_get_display(GTK_WIDGET(window)), remembered);
  // Kept as the area if no monitor is found: the origin at the limits' size.
  GdkRectangle area{0, 0, limits.width, limits.height};
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  Rect frame = opening_frame(remembered, limits, {area.x, area.y, area.width, area.height});
  // The window starts maximized only when the saved placement says so.
  current_ = {frame, remembered && remembered->maximized};

  gtk_window_set_default_size(window, frame.width, frame.height);
  // Window managers place a new window themselves; a remembered one is put back.
  if (remembered) gtk_window_move(window, frame.x, frame.y);
  if (current_.maximized) gtk_window_maximize(window);

  g_signal_connect(window, "configure-event", G_CALLBACK(&GtkWindowPlacement::on_configure), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(&GtkWindowPlacement::on_state), this);
  // However the window goes (its close button, the page, the session ending).
  g_signal_connect(window, "destroy", G_CALLBACK(&GtkWindowPlacement::on_destroy), this);
}

gboolean GtkWindowPlacement::on_configure(GtkWidget* window, GdkEventConfigure*, gpointer self) {
  auto* placement = static_cast<GtkWindowPlacement*>(self);
  GdkWindow* surface = gtk_widget_get_window(window);
  bool resized_by_state =
      surface != nullptr && (gdk_window_get_state(surface) &
                             (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) != 0;
  // While maximized or fullscreen, the frame is left alone, so the saved frame stays the normal
  // size to return to.
  if (!resized_by_state) {
    Rect& frame = placement->current_.frame;
    gtk_window_get_position(GTK_WINDOW(window), &frame.x, &frame.y);
    gtk_window_get_size(GTK_WINDOW(window), &frame.width, &frame.height);
  }
  return FALSE;
}

gboolean GtkWindowPlacement::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* placement = static_cast<GtkWindowPlacement*>(self);
  placement->current_.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  return FALSE;
}

void GtkWindowPlacement::on_destroy(GtkWidget*, gpointer self) {
  auto* placement = static_cast<GtkWindowPlacement*>(self);
  // Saves however the window is destroyed.
  placement->file_.save(placement->current_);
}

}  // namespace talvoris::app
