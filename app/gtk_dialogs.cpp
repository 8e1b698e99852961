/*
 * Runs native file dialogs for worker threads. Each call builds a shared Request. run posts the
 * dialog's creation to the main thread, records the request in open_, and blocks on the request's
 * promise. The response signal gathers file names, and close_request removes the request from
 * open_ and fulfils the promise through finish. cancel_all answers every open request with an
 * empty list, which callers read as cancelled. Only the main thread touches the dialogs and open_.
 */
#include "gtk_dialogs.h"

#include <future>

namespace talvoris::app {
namespace {

constexpr const char* kSaveTitle = "Uložiť súbor";
constexpr const char* kSaveButton = "_Uložiť";
constexpr const char* kOpenTitle = "Vybrať súbory";
constexpr const char* kOpenButton = "_Vybrať";
constexpr const char* kFolderTitle = "Vybrať priečinok";
constexpr const char* kCancelButton = "_Zrušiť";

using Chosen = std::vector<std::filesystem::path>;

}  // namespace

// One dialog, shared by the waiting worker and the main loop. Only the main
// thread touches the dialog and answers.
struct GtkDialogs::Request {
  GtkDialogs* owner;
  GtkFileChooserAction action;
  std::filesystem::path folder;  // save only
  std::string name;              // save only
  std::vector<std::string> extensions;
  std::string caption;
  std::promise<Chosen> chosen;
  GtkFileChooserNative* dialog = nullptr;

  // Answers once and lets go of the dialog.
  void finish(Chosen paths) {
    // Handlers tied to this request are disconnected before the dialog is destroyed, so
    // on_response cannot run for it again. The dialog is then nulled, so a repeat skips this
    // block.
    if (dialog != nullptr) {
      g_signal_handlers_disconnect_by_data(dialog, this);
      gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog));
      g_object_unref(dialog);
      dialog = nullptr;
    }
    // Wakes the worker waiting in run.
    chosen.set_value(std::move(paths));
  }
};

namespace {

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* request = static_cast<GtkDialogs::Request*>(data);
  Chosen chosen;
  // Any other response, such as cancel or closing the dialog, leaves the list empty.
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* file = files; file != nullptr; file = file->next) {
      chosen.emplace_back(static_cast<const char*>(file->data));
    }
    g_slist_free_full(files, g_free);
  }
  // If cancel_all has already removed this request, close_request finds nothing and does nothing.
  request->owner->close_request(request, std::move(chosen));
}

void add_filter(GtkFileChooser* chooser, const std::vector<std::string>& extensions,
                const std::string& caption) {
  // No extensions means no filter, so every file is shown.
  if (extensions.empty()) return;
  GtkFileFilter* filter = gtk_file_filter_new();
  std::string patterns;
  for (const auto& extension : extensions) {
    std::string pattern = "*." + extension;
    gtk_file_filter_add_pattern(filter, pattern.c_str());
    // For {"png", "jpg"} this builds "*.png *.jpg", which names the filter when the caption is
    // empty.
    patterns += (patterns.empty() ? "" : " ") + pattern;
  }
  gtk_file_filter_set_name(filter, caption.empty() ? patterns.c_str() : caption.c_str());
  gtk_file_chooser_add_filter(chooser, filter);
}

const char* title_of(const GtkDialogs::Request& request) {
  switch (request.action) {
    case GTK_FILE_CHOOSER_ACTION_SAVE:
      return kSaveTitle;
    case GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER:
      // Only a folder dialog takes the caption as its title; an open dialog uses it as the
      // filter's name.
      return request.caption.empty() ? kFolderTitle : request.caption.c_str();
    default:
      return kOpenTitle;
  }
}

GtkFileChooserNative* new_dialog(GtkWindow* parent, const GtkDialogs::Request& request) {
  bool save = request.action == GTK_FILE_CHOOSER_ACTION_SAVE;
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title_of(request), parent, request.action,
                                  save ? kSaveButton : kOpenButton, kCancelButton);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    gtk_file_chooser_set_current_name(chooser, request.name.c_str());
  } else if (request.action == GTK_FILE_CHOOSER_ACTION_OPEN) {
    // Only the open action lets the user pick several files.
    gtk_file_chooser_set_select_multiple(chooser, TRUE);
  }
  add_filter(chooser, request.extensions, request.caption);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  return dialog;
}

// The one path a single-choice dialog answers with; none when cancelled.
std::optional<std::filesystem::path> only_choice(Chosen chosen) {
  // An empty list, from a cancel or from cancel_all, becomes nullopt; otherwise the first path is
  // taken.
  if (chosen.empty()) return std::nullopt;
  return std::move(chosen.front());
}

}  // namespace

Chosen GtkDialogs::run(std::shared_ptr<Request> request) {
  // The future is taken before posting, since the main thread may set the promise once the dialog
  // answers.
  auto chosen = request->chosen.get_future();
  auto shown = main_thread_->call<bool>([this, request] {
    request->dialog = new_dialog(parent_, *request);
    g_signal_connect(request->dialog, "response", G_CALLBACK(on_response), request.get());
    // open_ holds the shared owner while the raw pointer serves as the signal's data.
    open_.insert(request);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(request->dialog));
    return true;
  });
  // The posted work never ran, so the promise will never be set; waiting on it would block
  // forever.
  if (!shown) return {};  // closing: as if cancelled
  return chosen.get();
}

Result<std::optional<std::filesystem::path>> GtkDialogs::save_file(
    const std::filesystem::path& folder, const std::string& name, const std::string& extension) {
  // Fields in order: owner, action, folder, name, extensions, caption and promise; dialog stays
  // null until run.
  auto request = std::make_shared<Request>(
      Request{this, GTK_FILE_CHOOSER_ACTION_SAVE, folder, name, {extension}, {}, {}});
  return only_choice(run(std::move(request)));
}

Result<std::vector<std::filesystem::path>> GtkDialogs::open_files(
    const std::vector<std::string>& extensions, const std::string& caption) {
  return run(std::make_shared<Request>(
      Request{this, GTK_FILE_CHOOSER_ACTION_OPEN, {}, {}, extensions, caption, {}}));
}

Result<std::optional<std::filesystem::path>> GtkDialogs::open_folder(const std::string& caption) {
  return only_choice(run(std::make_shared<Request>(
      Request{this, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, {}, {}, {}, caption, {}})));
}

void GtkDialogs::close_request(Request* request, Chosen chosen) {
  for (auto open = open_.begin(); open != open_.end(); ++open) {
    if (open->get() != request) continue;
    // Holds the request so it survives the erase while finish runs.
    std::shared_ptr<Request> kept = *open;
    open_.erase(open);
    kept->finish(std::move(chosen));
    return;
  }
}

void GtkDialogs::cancel_all() {
  // open_ is emptied first, so no request is finished twice.
  std::set<std::shared_ptr<Request>> open;
  open.swap(open_);
  for (const auto& request : open) request->finish({});
}

}  // namespace talvoris::app
