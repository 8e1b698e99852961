#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "app_config.h"
#include "app_scheme.h"
#include "gtk_dialogs.h"
#include "gtk_window_focus.h"
#include "ipc_bridge.h"
#include "platform/single_instance.h"
#include "runtime/core_runtime.h"
#include "web_events.h"

namespace talvoris::app {

struct ShellOptions {
  bool automation = false;  // drivable by WebKitWebDriver
};

// The desktop program: one GTK application with the window "main" and its
// web view, the app:// and ipc:// schemes, and the single-instance hand-over.
class Shell {
 public:
  // Everything that can fail before a window exists; the caller reports it.
  static Result<std::unique_ptr<Shell>> create(ShellOptions options);

  // Runs the main loop until the last window closes. Returns the exit status.
  int run();

  // True when this start only handed over to a running instance.
  bool handed_over() const { return handed_over_; }

  ~Shell();

 private:
  Shell() = default;

  static void on_activate(GtkApplication* application, gpointer self);
  static gboolean on_hand_over(gint fd, GIOCondition condition, gpointer self);
  static WebKitWebView* on_automation_view(WebKitAutomationSession* session, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);

  void build_window(GtkApplication* application);
  WebKitWebView* build_web_view();
  void present();

  ShellOptions options_;
  AppConfig config_;
  bool handed_over_ = false;
  platform::SingleInstance single_instance_;
  WebViewEvents events_;
  GtkWindowFocus window_focus_;
  GtkDialogs* dialogs_ = nullptr;  // owned by the runtime
  std::unique_ptr<CoreRuntime> runtime_;
  std::unique_ptr<AppScheme> app_scheme_;
  std::unique_ptr<IpcBridge> ipc_bridge_;
  std::string launch_key_;
  GtkApplication* application_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace talvoris::app
