#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "main_thread.h"
#include "platform/window_focus.h"

namespace talvoris::app {

// The main window and its web view, for window_activate.
class GtkWindowFocus final : public platform::WindowFocus {
 public:
  explicit GtkWindowFocus(std::shared_ptr<MainThread> main_thread)
      : main_thread_(std::move(main_thread)) {}

  // Main thread only; both null once the window has closed.
  void attach(GtkWindow* window, GtkWidget* web_view) {
    window_ = window;
    web_view_ = web_view;
  }

  std::string describe() override;
  bool activate_window() override;
  bool focus_web_view() override;

 private:
  std::shared_ptr<MainThread> main_thread_;
  GtkWindow* window_ = nullptr;
  GtkWidget* web_view_ = nullptr;
};

}  // namespace talvoris::app
