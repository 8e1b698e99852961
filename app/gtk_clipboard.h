#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <memory>

#include "main_thread.h"
#include "platform/clipboard.h"

namespace talvoris::app {

// The desktop clipboard. Text is offered with the hint clipboard managers
// honour to keep it out of their history; the sequence is ours: it changes
// with every copy we make and drops to 0 once anyone else owns the clipboard.
class GtkSecretClipboard final : public platform::Clipboard {
 public:
  explicit GtkSecretClipboard(std::shared_ptr<MainThread> main_thread)
      : main_thread_(std::move(main_thread)) {}

  Result<Write> write_secret_text(std::string_view text) override;
  std::uint64_t sequence() override { return current_.load(); }
  void clear_if_unchanged(std::uint64_t expected) override;

 private:
  struct Payload;
  static void provide(GtkClipboard*, GtkSelectionData* data, guint, gpointer payload);
  static void forget(GtkClipboard*, gpointer payload);

  std::shared_ptr<MainThread> main_thread_;
  std::uint64_t generation_ = 0;
  std::atomic<std::uint64_t> current_{0};
};

}  // namespace talvoris::app
