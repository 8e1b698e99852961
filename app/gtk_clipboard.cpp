/*
 * Puts secret text on the desktop clipboard from the main thread through GTK. write_secret_text
 * offers the text targets plus a password-manager hint target. It hands GTK a heap Payload holding
 * the text and a new generation. provide serves either the text or the hint; forget deletes the
 * payload when GTK lets go of it. current_ holds the generation we own, and clear_if_unchanged
 * clears the clipboard only while it still matches.
 */
#include "gtk_clipboard.h"

#include <sodium.h>

#include <string>

#include "commands/error_codes.h"

namespace talvoris::app {
namespace {

constexpr const char* kPasswordManagerHint = "x-kde-passwordManagerHint";

}  // namespace

struct GtkSecretClipboard::Payload {
  GtkSecretClipboard* owner;
  std::string text;
  std::uint64_t generation;

  // Zeroes the whole capacity, not just the size, before the string frees its buffer.
  ~Payload() { sodium_memzero(text.data(), text.capacity()); }
};

void GtkSecretClipboard::provide(GtkClipboard*, GtkSelectionData* data, guint, gpointer payload) {
  auto* p = static_cast<Payload*>(payload);
  GdkAtom target = gtk_selection_data_get_target(data);
  // The hint target gets the fixed marker as 8-bit data, without its terminating NUL.
  if (target == gdk_atom_intern_static_string(kPasswordManagerHint)) {
    static const char kSecret[] = "secret";
    gtk_selection_data_set(data, target, 8, reinterpret_cast<const guchar*>(kSecret),
                           sizeof kSecret - 1);
    return;
  }
  gtk_selection_data_set_text(data, p->text.data(), static_cast<gint>(p->text.size()));
}

void GtkSecretClipboard::forget(GtkClipboard*, gpointer payload) {
  auto* p = static_cast<Payload*>(payload);
  // Replaced or taken over by someone else: our copy is no longer there.
  if (p->owner->current_.load() == p->generation) p->owner->current_.store(0);
  delete p;
}

Result<platform::Clipboard::Write> GtkSecretClipboard::write_secret_text(std::string_view text) {
  auto written = main_thread_->call<Result<Write>>([this, text]() -> Result<Write> {
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gtk_target_list_add(list, gdk_atom_intern_static_string(kPasswordManagerHint), 0, 1);
    int count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    // generation_ only changes on the main thread; the first copy gets 1, so 0 never names a copy
    // of ours.
    auto* payload = new Payload{this, std::string(text), ++generation_};
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    bool taken = gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(count),
                                             &GtkSecretClipboard::provide,
                                             &GtkSecretClipboard::forget, payload);
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
    // GTK did not take the payload, so it is still ours to delete.
    if (!taken) {
      delete payload;
      return Write::busy;
    }
    current_.store(payload->generation);
    return Write::done;
  });
  // An empty result means the main thread is closing.
  if (!written) return Error{code::unavailable, std::string(kClosing)};
  return std::move(*written);
}

void GtkSecretClipboard::clear_if_unchanged(std::uint64_t expected) {
  (void)main_thread_->call<bool>([this, expected] {
    // 0 names none of our copies; any other mismatch means the clipboard has changed since.
    if (expected == 0 || current_.load() != expected) return false;
    gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    return true;
  });
}

}  // namespace talvoris::app
