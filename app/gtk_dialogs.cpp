#include "gtk_dialogs.h"

#include <future>
#include <memory>

namespace talvoris::app {
namespace {

constexpr const char* kSaveTitle = "Uložiť súbor";
constexpr const char* kSaveButton = "_Uložiť";
constexpr const char* kCancelButton = "_Zrušiť";

struct SaveRequest {
  GtkWindow* parent;
  std::filesystem::path folder;
  std::string name;
  std::string extension;
  std::promise<std::optional<std::filesystem::path>> chosen;
  GtkFileChooserNative* dialog = nullptr;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<SaveRequest> request(static_cast<SaveRequest*>(data));
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(file);
      g_free(file);
    }
  }
  g_object_unref(dialog);
  request->chosen.set_value(std::move(chosen));
}

gboolean show(gpointer data) {
  auto* request = static_cast<SaveRequest*>(data);
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      kSaveTitle, request->parent, GTK_FILE_CHOOSER_ACTION_SAVE, kSaveButton, kCancelButton);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, request->folder.c_str());
  gtk_file_chooser_set_current_name(chooser, request->name.c_str());
  GtkFileFilter* filter = gtk_file_filter_new();
  std::string pattern = "*." + request->extension;
  gtk_file_filter_set_name(filter, pattern.c_str());
  gtk_file_filter_add_pattern(filter, pattern.c_str());
  gtk_file_chooser_add_filter(chooser, filter);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return G_SOURCE_REMOVE;
}

}  // namespace

Result<std::optional<std::filesystem::path>> GtkDialogs::save_file(
    const std::filesystem::path& folder, const std::string& name, const std::string& extension) {
  auto* request = new SaveRequest{parent_, folder, name, extension, {}};
  auto chosen = request->chosen.get_future();
  g_main_context_invoke(nullptr, &show, request);
  return chosen.get();
}

}  // namespace talvoris::app
