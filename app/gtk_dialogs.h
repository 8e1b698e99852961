#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <set>
#include <vector>

#include "main_thread.h"
#include "platform/dialogs.h"

namespace talvoris::app {

// The desktop's own file dialogs (portals where the desktop has them).
class GtkDialogs final : public platform::Dialogs {
 public:
  explicit GtkDialogs(std::shared_ptr<MainThread> main_thread)
      : main_thread_(std::move(main_thread)) {}

  // Main thread only.
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  // Call from a worker thread: the dialog runs on the main loop meanwhile.
  // Once the program is closing it answers "cancelled" at once.
  Result<std::optional<std::filesystem::path>> save_file(const std::filesystem::path& folder,
                                                         const std::string& name,
                                                         const std::string& extension) override;
  Result<std::vector<std::filesystem::path>> open_files(const std::vector<std::string>& extensions,
                                                        const std::string& caption) override;
  Result<std::optional<std::filesystem::path>> open_folder(const std::string& caption) override;

  // Main thread only, when the window closes: every open dialog is closed
  // and its caller gets "cancelled", so no worker waits for an answer that
  // can no longer come.
  void cancel_all();

  struct Request;
  // Main thread only: answers one open dialog.
  void close_request(Request* request, std::vector<std::filesystem::path> chosen);

 private:
  // Shows the dialog on the main loop and waits for its answer.
  std::vector<std::filesystem::path> run(std::shared_ptr<Request> request);

  std::shared_ptr<MainThread> main_thread_;
  GtkWindow* parent_ = nullptr;
  std::set<std::shared_ptr<Request>> open_;  // main thread only
};

}  // namespace talvoris::app
