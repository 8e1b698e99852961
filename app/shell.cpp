#include "shell.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "commands/error_codes.h"
#include "dictation/model_table.h"
#include "gtk_clipboard.h"
#include "media_permission.h"
#include "navigation_policy.h"
#include "platform/app_identity.h"
#include "platform/random.h"
#include "platform/testing_key_credentials.h"
#include "platform/testing_desktop.h"

namespace talvoris::app {
namespace {

constexpr std::string_view kStartUri = "app://localhost/index.html";
constexpr auto kDrainStep = std::chrono::milliseconds(20);
// Where the page extension lies, from the program's own folder: the same in
// the build tree and once installed (app/CMakeLists.txt).
constexpr char kPageExtensionFolder[] = "../lib/talvoris/page-extension";

// The page learns this launch's key before any of its own scripts run; only
// pages of app:// get it.
std::string key_script(const std::string& key) {
  return "Object.defineProperty(window, '__talvoris', {value: Object.freeze({ipcKey: '" + key +
         "'}), writable: false, configurable: false});";
}

Result<std::string> new_launch_key() {
  std::array<std::uint8_t, 32> bytes{};
  platform::SystemRandom random;
  if (auto filled = random.fill(bytes); !filled) return filled.error();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (auto byte : bytes) {
    key += kHex[byte >> 4];
    key += kHex[byte & 0xf];
  }
  return key;
}

// What the view may load: see navigation_policy.h. New windows are refused.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  bool allowed = false;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const char* page = webkit_web_view_get_uri(view);
    allowed = uri != nullptr && allows_navigation(uri, page ? page : "");
  } else if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    allowed = uri != nullptr && allows_top_level(uri);
  }
  if (allowed) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// The page extension's folder, found from the running program itself and
// never from the environment or the page: whatever lies there runs inside
// the web process that shows our page.
std::string page_extension_folder() {
  g_autofree char* program = g_file_read_link("/proc/self/exe", nullptr);
  if (program == nullptr) return {};
  g_autofree char* bin = g_path_get_dirname(program);
  g_autofree char* folder = g_canonicalize_filename(kPageExtensionFolder, bin);
  return folder;
}

void on_view_close(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

// Why GTK could not start: a display that is not set or cannot be opened.
Error no_display() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  const char* display = wayland && *wayland ? wayland : x11;
  if (display == nullptr || *display == '\0') {
    return Error{code::other,
                 "nie je nastavený žiadny displej (ani DISPLAY, ani WAYLAND_DISPLAY)."};
  }
  return Error{code::other, "displej " + std::string(display) + " sa nedá otvoriť."};
}

// A model table for tests, from a file; its server must be this computer.
Result<dictation::ModelTable> test_model_table(const std::string& file) {
  constexpr std::string_view kRefused = "testovacia tabuľka modelov sa nedá použiť: ";
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) return Error{code::other, std::string(kRefused) + file};
  auto table = dictation::parse_model_table(text.str(), /*allow_plain_http=*/true);
  if (!table) return Error{code::other, std::string(kRefused) + table.error().message};
  for (std::string_view loopback : {"http://127.0.0.1:", "http://[::1]:", "http://localhost:"}) {
    if (table->server.starts_with(loopback)) return table;
  }
  return Error{code::other, std::string(kRefused) + "server nie je tento počítač"};
}

// Dictation records the microphone; every other permission is refused.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  bool granted = false;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    const char* page = webkit_web_view_get_uri(view);
    granted = grants_media(page ? page : "",
                           {.audio = webkit_user_media_permission_is_for_audio_device(media) != FALSE,
                            .video = webkit_user_media_permission_is_for_video_device(media) != FALSE,
                            .display = webkit_user_media_permission_is_for_display_device(media) != FALSE});
  }
  if (granted) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

}  // namespace

Result<std::unique_ptr<Shell>> Shell::create(ShellOptions options) {
  if (!gtk_init_check(nullptr, nullptr)) return no_display();
  std::unique_ptr<Shell> shell(new Shell());
  shell->options_ = options;

  CoreRuntime::Platform system = CoreRuntime::system_platform();
  auto data_folder = system.paths->data_folder();
  if (!data_folder) return data_folder.error();
  auto role = platform::SingleInstance::claim(shell->single_instance_, data_folder->string());
  if (!role) return role.error();
  if (*role == platform::SingleInstance::Role::handed_over) {
    shell->handed_over_ = true;
    return shell;
  }

  auto config = load_app_config();
  if (!config) return config.error();
  shell->placement_ = std::make_unique<GtkWindowPlacement>(*data_folder);
  shell->config_ = std::move(*config);
  auto key = new_launch_key();
  if (!key) return key.error();
  shell->launch_key_ = std::move(*key);

  system.clipboard = std::make_shared<GtkSecretClipboard>(shell->main_thread_);
  if (options.automation && (!options.test_open_dialog.empty() || options.test_folder_dialog)) {
    system.dialogs = std::make_unique<platform::PresetDialogs>(
        std::nullopt, options.test_open_dialog, options.test_folder_dialog);
  } else {
    auto dialogs = std::make_unique<GtkDialogs>(shell->main_thread_);
    shell->dialogs_ = dialogs.get();
    system.dialogs = std::move(dialogs);
  }
  system.window = &shell->window_focus_;
  if (options.test_model_table) {
    auto models = test_model_table(*options.test_model_table);
    if (!models) return models.error();
    system.dictation.models = std::move(*models);
  }
  if (options.automation && options.test_key_credentials) {
    system.key_credentials = std::make_unique<platform::ScriptedKeyCredentials>();
  }
  auto runtime = CoreRuntime::start(std::move(system), shell->events_);
  if (!runtime) return runtime.error();
  shell->runtime_ = std::move(*runtime);
  shell->app_scheme_ = std::make_unique<AppScheme>(content_security_policy(shell->config_.hosts));
  shell->ipc_bridge_ = std::make_unique<IpcBridge>(shell->runtime_->dispatcher(),
                                                   shell->launch_key_, shell->view_link_);
  shell->file_scheme_ = std::make_unique<FileScheme>(*shell->runtime_, shell->view_link_);
  return shell;
}

Shell::~Shell() {
  // run() has drained the workers; a shell that never ran has none.
  file_scheme_.reset();
  ipc_bridge_.reset();
  runtime_.reset();
  if (context_) g_object_unref(context_);
  if (application_) g_object_unref(application_);
}

int Shell::run() {
  // Uniqueness is ours (SingleInstance, scoped to the data folder and the
  // session), so GTK must not also insist on a session bus.
  application_ = gtk_application_new(std::string(kAppIdentifier).c_str(), G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application_, "activate", G_CALLBACK(&Shell::on_activate), this);
  hand_over_.start();
  int status = g_application_run(G_APPLICATION(application_), 0, nullptr);
  begin_shutdown();
  if (!drain()) {
    // Destroying the core under a running command would pull its state from
    // under it; ending the process is safe, as every write is atomic.
    std::fprintf(stderr, "talvoris: worker commands still running after %lld s; ending\n",
                 static_cast<long long>(kDrainBound.count()));
    std::_Exit(status);
  }
  return status;
}

void Shell::on_activate(GtkApplication* application, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  if (shell->ending_) return;
  if (shell->window_ == nullptr) shell->build_window(application);
  shell->present();
}

void Shell::on_window_destroyed(GtkWidget*, gpointer self) {
  static_cast<Shell*>(self)->begin_shutdown();
}

// The window is closing: from here on no later start is handed this
// instance, no reply or event reaches a view, and no worker waits for the
// main thread or for a dialog.
void Shell::begin_shutdown() {
  if (ending_) return;
  ending_ = true;
  hand_over_.set_ending();
  view_link_->clear();
  window_focus_.attach(nullptr, nullptr);
  main_thread_->close();
  if (dialogs_ != nullptr) {
    dialogs_->cancel_all();
    dialogs_->set_parent(nullptr);
  }
  if (ipc_bridge_) ipc_bridge_->close();
  if (file_scheme_) file_scheme_->close();
  if (runtime_) runtime_->cancel_running_work();
  window_ = nullptr;
  view_ = nullptr;
}

// Waits for running worker commands, kDrainBound at most. The main loop
// keeps turning meanwhile: later starts learn that this instance is ending,
// and replies are dropped on the main thread.
bool Shell::drain() {
  if (!runtime_) return true;
  const auto deadline = std::chrono::steady_clock::now() + kDrainBound;
  for (;;) {
    // The lane first: a call it still holds may hand work on to the pool.
    bool idle = ipc_bridge_->wait_idle_for(kDrainStep) &&
                file_scheme_->wait_idle_for(kDrainStep) && runtime_->wait_idle_for(kDrainStep);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (idle) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
}

void Shell::present() {
  if (window_ == nullptr) return;
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_present_with_time(GTK_WINDOW(window_), GDK_CURRENT_TIME);
  if (view_ != nullptr) gtk_widget_grab_focus(GTK_WIDGET(view_));
}

WebKitWebView* Shell::build_web_view() {
  context_ = webkit_web_context_new();
  const char* languages[] = {"sk", nullptr};
  webkit_web_context_set_preferred_languages(context_, languages);
  // Without its extension the page still gets every answer, as the script
  // message's text.
  if (std::string extension = page_extension_folder(); !extension.empty()) {
    webkit_web_context_set_web_extensions_directory(context_, extension.c_str());
  }
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  for (const char* scheme : {"app", "ipc", "tlfile"}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  app_scheme_->register_on(context_);
  ipc_bridge_->register_on(context_);
  file_scheme_->register_on(context_);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(&Shell::on_automation_started),
                     this);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const char* app_pages[] = {"app://*/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(
      key_script(launch_key_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, app_pages, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  ipc_bridge_->listen_on(content);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_,
                                            "user-content-manager", content,
                                            "is-controlled-by-automation",
                                            options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  // Tests have no sound card: WebKit's own capture devices stand in for one.
  webkit_settings_set_enable_mock_capture_devices(settings, options_.automation ? TRUE : FALSE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  return view;
}

void Shell::build_window(GtkApplication* application) {
  window_ = gtk_application_window_new(application);
  gtk_widget_set_name(window_, std::string(kMainWindowLabel).c_str());
  gtk_window_set_title(GTK_WINDOW(window_), config_.window.title.c_str());
  placement_->attach(GTK_WINDOW(window_), {config_.window.width, config_.window.height,
                                           config_.window.min_width, config_.window.min_height});
  GdkGeometry minimum{};
  minimum.min_width = config_.window.min_width;
  minimum.min_height = config_.window.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &minimum, GDK_HINT_MIN_SIZE);

  g_signal_connect(window_, "destroy", G_CALLBACK(&Shell::on_window_destroyed), this);

  view_ = build_web_view();
  g_signal_connect(view_, "close", G_CALLBACK(on_view_close), window_);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  view_link_->attach(view_);
  window_focus_.attach(GTK_WINDOW(window_), GTK_WIDGET(view_));
  if (dialogs_ != nullptr) dialogs_->set_parent(GTK_WINDOW(window_));
  webkit_web_view_load_uri(view_, std::string(kStartUri).c_str());
  gtk_widget_show_all(window_);
}

void Shell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                  gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(kProductName).c_str());
  webkit_application_info_set_version(info, 0, 6, 2);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&Shell::on_automation_view), self);
}

WebKitWebView* Shell::on_automation_view(WebKitAutomationSession*, gpointer self) {
  return static_cast<Shell*>(self)->view_link_->view();
}

}  // namespace talvoris::app
