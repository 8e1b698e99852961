#include "gtk_dialogs.h"

#include <future>

namespace talvoris::app {
namespace {

constexpr const char* kSaveTitle = "Uložiť súbor";
constexpr const char* kSaveButton = "_Uložiť";
constexpr const char* kCancelButton = "_Zrušiť";

using Chosen = std::optional<std::filesystem::path>;

}  // namespace

// One save dialog, shared by the waiting worker and the main loop. Only the
// main thread touches the dialog and answers.
struct GtkDialogs::SaveRequest {
  GtkDialogs* owner;
  std::filesystem::path folder;
  std::string name;
  std::string extension;
  std::promise<Chosen> chosen;
  GtkFileChooserNative* dialog = nullptr;

  // Answers once and lets go of the dialog.
  void finish(Chosen path) {
    if (dialog != nullptr) {
      g_signal_handlers_disconnect_by_data(dialog, this);
      gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog));
      g_object_unref(dialog);
      dialog = nullptr;
    }
    chosen.set_value(std::move(path));
  }
};

namespace {

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* request = static_cast<GtkDialogs::SaveRequest*>(data);
  Chosen chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(file);
      g_free(file);
    }
  }
  request->owner->close_request(request, std::move(chosen));
}

GtkFileChooserNative* new_save_dialog(GtkWindow* parent, const GtkDialogs::SaveRequest& request) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      kSaveTitle, parent, GTK_FILE_CHOOSER_ACTION_SAVE, kSaveButton, kCancelButton);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
  gtk_file_chooser_set_current_name(chooser, request.name.c_str());
  GtkFileFilter* filter = gtk_file_filter_new();
  std::string pattern = "*." + request.extension;
  gtk_file_filter_set_name(filter, pattern.c_str());
  gtk_file_filter_add_pattern(filter, pattern.c_str());
  gtk_file_chooser_add_filter(chooser, filter);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  return dialog;
}

}  // namespace

Result<std::optional<std::filesystem::path>> GtkDialogs::save_file(
    const std::filesystem::path& folder, const std::string& name, const std::string& extension) {
  auto request = std::make_shared<SaveRequest>(SaveRequest{this, folder, name, extension, {}});
  auto chosen = request->chosen.get_future();
  auto shown = main_thread_->call<bool>([this, request] {
    request->dialog = new_save_dialog(parent_, *request);
    g_signal_connect(request->dialog, "response", G_CALLBACK(on_response), request.get());
    open_.insert(request);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(request->dialog));
    return true;
  });
  if (!shown) return Chosen();  // closing: as if cancelled
  return chosen.get();
}

void GtkDialogs::close_request(SaveRequest* request, Chosen chosen) {
  for (auto open = open_.begin(); open != open_.end(); ++open) {
    if (open->get() != request) continue;
    std::shared_ptr<SaveRequest> kept = *open;
    open_.erase(open);
    kept->finish(std::move(chosen));
    return;
  }
}

void GtkDialogs::cancel_all() {
  std::set<std::shared_ptr<SaveRequest>> open;
  open.swap(open_);
  for (const auto& request : open) request->finish(std::nullopt);
}

}  // namespace talvoris::app
