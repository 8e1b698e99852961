#pragma once

#include <gtk/gtk.h>

#include "platform/dialogs.h"

namespace talvoris::app {

// The desktop's own file dialogs (portals where the desktop has them).
class GtkDialogs final : public platform::Dialogs {
 public:
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  // Call from a worker thread: the dialog runs on the main loop meanwhile.
  Result<std::optional<std::filesystem::path>> save_file(const std::filesystem::path& folder,
                                                         const std::string& name,
                                                         const std::string& extension) override;

 private:
  GtkWindow* parent_ = nullptr;
};

}  // namespace talvoris::app
