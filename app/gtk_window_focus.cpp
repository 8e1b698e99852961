#include "gtk_window_focus.h"

#include <string>


namespace talvoris::app {
namespace {

std::string name_of(GtkWidget* widget) {
  return widget ? G_OBJECT_TYPE_NAME(widget) : "žiadne";
}

}  // namespace

// What this process can tell: whether its window is in the foreground and
// active, and which of its widgets has the keyboard. Other programs' windows
// are not ours to name.
std::string GtkWindowFocus::describe() {
  return main_thread_->call<std::string>([this] {
    if (window_ == nullptr) return std::string("popredie žiadne");
    bool foreground = gtk_window_has_toplevel_focus(window_);
    std::string foreground_name = foreground ? name_of(GTK_WIDGET(window_)) : "iný program";
    std::string active = gtk_window_is_active(window_) ? name_of(GTK_WIDGET(window_)) : "iný program";
    std::string keyboard = foreground ? name_of(gtk_window_get_focus(window_)) : "iný program";
    return "popredie " + foreground_name + " · aktívne " + active + " · klávesnica " + keyboard;
  }).value_or("popredie žiadne");
}

bool GtkWindowFocus::activate_window() {
  return main_thread_->call<bool>([this] {
    if (window_ == nullptr) return false;
    gtk_window_deiconify(window_);
    gtk_window_present_with_time(window_, GDK_CURRENT_TIME);
    return true;
  }).value_or(false);
}

bool GtkWindowFocus::focus_web_view() {
  return main_thread_->call<bool>([this] {
    if (web_view_ == nullptr || !gtk_widget_get_can_focus(web_view_)) return false;
    gtk_widget_grab_focus(web_view_);
    return true;
  }).value_or(false);
}

}  // namespace talvoris::app
