#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_config.h"
#include "app_scheme.h"
#include "file_scheme.h"
#include "gtk_dialogs.h"
#include "gtk_window_focus.h"
#include "gtk_window_placement.h"
#include "hand_over_watch.h"
#include "file_scheme.h"
#include "ipc_bridge.h"
#include "main_thread.h"
#include "platform/single_instance.h"
#include "runtime/core_runtime.h"
#include "view_link.h"
#include "web_events.h"

namespace talvoris::app {

// How long a closing program waits for running worker commands.
inline constexpr std::chrono::seconds kDrainBound{5};

struct ShellOptions {
  bool automation = false;  // drivable by WebKitWebDriver
  // For end-to-end tests: a model table (as models.json) whose server is a
  // loopback address, so that downloads come from a test server.
  std::optional<std::string> test_model_table;
  // For end-to-end tests, and only with automation: the scripted stand-in
  // for the computer's security chip, so quick unlock runs without a TPM.
  bool test_key_credentials = false;
  // For end-to-end tests, with `automation` only: the open-file dialog
  // answers with these paths instead of asking.
  std::vector<std::filesystem::path> test_open_dialog;
  // The same for the folder dialog.
  std::optional<std::filesystem::path> test_folder_dialog;
};

// The desktop program: one GTK application with the window "main" and its
// web view, the app:// and ipc:// schemes, and the single-instance hand-over.
//
// When the window closes the shell ends in order: it stops handing over,
// cancels what can be cancelled (downloads, dictation, dialogs), drops every
// later reply and event on the main thread, lets running worker commands
// finish for a few seconds at most, and only then destroys the core. Work
// that is still running after that bound ends with the process.
class Shell {
 public:
  // Everything that can fail before a window exists; the caller reports it.
  static Result<std::unique_ptr<Shell>> create(ShellOptions options);

  // Runs the main loop until the last window closes, then shuts down.
  // Returns the exit status.
  int run();

  // True when this start only handed over to a running instance.
  bool handed_over() const { return handed_over_; }

  ~Shell();

 private:
  Shell() = default;

  static void on_activate(GtkApplication* application, gpointer self);
  static void on_window_destroyed(GtkWidget* window, gpointer self);
  static WebKitWebView* on_automation_view(WebKitAutomationSession* session, gpointer self);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                                    gpointer self);

  void build_window(GtkApplication* application);
  WebKitWebView* build_web_view();
  void present();
  void begin_shutdown();
  bool drain();

  ShellOptions options_;
  AppConfig config_;
  bool handed_over_ = false;
  bool ending_ = false;
  platform::SingleInstance single_instance_;
  HandOverWatch hand_over_{single_instance_, [this] { present(); }};
  std::shared_ptr<MainThread> main_thread_ = std::make_shared<MainThread>();
  std::shared_ptr<ViewLink> view_link_ = std::make_shared<ViewLink>();
  WebViewEvents events_{view_link_};
  GtkWindowFocus window_focus_{main_thread_};
  GtkDialogs* dialogs_ = nullptr;  // owned by the runtime
  std::unique_ptr<GtkWindowPlacement> placement_;
  std::unique_ptr<CoreRuntime> runtime_;
  std::unique_ptr<AppScheme> app_scheme_;
  std::unique_ptr<IpcBridge> ipc_bridge_;
  std::unique_ptr<FileScheme> file_scheme_;
  std::string launch_key_;
  GtkApplication* application_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace talvoris::app
