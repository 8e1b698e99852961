// talvoris: the desktop program.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "shell.h"

namespace {

constexpr std::string_view kStartFailed = "Talvoris sa nepodarilo spustiť";

// The cause always goes to stderr. A modal dialog is shown only if asked for and if gtk_init_check
// succeeds; when no display can be opened, only stderr is used. It returns 1, which is the exit
// status.
int report_start_failure(const std::string& cause, bool show_dialog) {
  std::string text = std::string(kStartFailed) + ": " + cause;
  std::fprintf(stderr, "%s\n", text.c_str());
  if (show_dialog && gtk_init_check(nullptr, nullptr)) {
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_CLOSE, "%s", text.c_str());
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  talvoris::app::ShellOptions options;
  // Each test option carries its value after "=", and substr past the prefix's length extracts it.
  constexpr std::string_view kTestModelTable = "--test-model-table=";
  constexpr std::string_view kTestOpenDialog = "--test-open-dialog=";
  constexpr std::string_view kTestFolderDialog = "--test-folder-dialog=";
  // Other arguments are ignored, as a second start's arguments are.
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--automation") options.automation = true;
    if (argument == "--test-key-credentials") options.test_key_credentials = true;
    if (argument.starts_with(kTestOpenDialog)) {
      // --test-open-dialog may be given more than once, and each value is appended. The folder
      // dialog and the model table keep only the last value given.
      options.test_open_dialog.emplace_back(std::string(argument.substr(kTestOpenDialog.size())));
    }
    if (argument.starts_with(kTestFolderDialog)) {
      options.test_folder_dialog = std::string(argument.substr(kTestFolderDialog.size()));
    }
    if (argument.starts_with(kTestModelTable)) {
      options.test_model_table = std::string(argument.substr(kTestModelTable.size()));
    }
  }
  auto shell = talvoris::app::Shell::create(options);
  // Under automation no dialog is shown, only the stderr line.
  if (!shell) return report_start_failure(shell.error().message, !options.automation);
  // Another instance took this start over, so exit with 0 without running.
  if ((*shell)->handed_over()) return 0;
  return (*shell)->run();
}
