// The page extension: WebKit loads it into the web process that runs our
// page. It carries the message channel's large answers from the shell to
// the page as bytes, so that WebKit does not have to turn them into a
// script value in the shell and copy that value across (page_answers.h).
//
// It serves only the top frame of a page of app://: other pages and frames
// never see the inbox, and an answer for a page that is not ours is
// refused. It sends nothing to the shell: calls to the core keep coming
// through the channels that check the launch key there.
#include <gio/gunixfdlist.h>
#include <gmodule.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "app_origin.h"
#include "page_answers.h"

namespace {

using talvoris::app::is_app_page;
using talvoris::app::kAnswerInbox;
using talvoris::app::kAnswerMessage;

// An answer that was never taken: its bytes are wiped before they go.
void drop(JSCValue* bytes) {
  gsize length = 0;
  if (void* data = jsc_value_typed_array_get_data(bytes, &length); data != nullptr) {
    std::memset(data, 0, length);
  }
  g_object_unref(bytes);
}

// Answers delivered to one page and not yet taken by it, by id, with the
// script context of the page's current document; none while the page shows
// something that is not ours.
class Inbox {
 public:
  Inbox() = default;
  Inbox(const Inbox&) = delete;
  Inbox& operator=(const Inbox&) = delete;
  ~Inbox() { clear(); }

  JSCContext* context() const { return context_; }
  void open(JSCContext* context) {
    clear();
    context_ = JSC_CONTEXT(g_object_ref(context));
  }
  void hold(std::string id, JSCValue* value) {
    auto [slot, added] = held_.try_emplace(std::move(id), value);
    if (!added) {
      drop(slot->second);
      slot->second = value;
    }
  }
  // The answer, for the caller to own; null if there is none by that id.
  JSCValue* take(const std::string& id) {
    auto found = held_.find(id);
    if (found == held_.end()) return nullptr;
    JSCValue* value = found->second;
    held_.erase(found);
    return value;
  }
  void clear() {
    for (auto& [id, value] : held_) drop(value);
    held_.clear();
    if (context_ != nullptr) g_object_unref(context_);
    context_ = nullptr;
  }

 private:
  JSCContext* context_ = nullptr;
  std::unordered_map<std::string, JSCValue*> held_;
};

constexpr char kInboxKey[] = "talvoris-answer-inbox";

Inbox* inbox_of(WebKitWebPage* page) {
  return static_cast<Inbox*>(g_object_get_data(G_OBJECT(page), kInboxKey));
}

bool is_ours(const char* uri) { return uri != nullptr && is_app_page(uri); }

JSCValue* take_answer(const char* id, gpointer inbox) {
  JSCValue* value = id == nullptr ? nullptr : static_cast<Inbox*>(inbox)->take(id);
  return value != nullptr ? value : jsc_value_new_undefined(jsc_context_get_current());
}

// A new document in a frame: our page's top frame gets a fresh inbox with
// its one function, `take(id)`, which the page cannot replace.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
  Inbox* inbox = inbox_of(page);
  if (inbox == nullptr || !webkit_frame_is_main_frame(frame) ||
      world != webkit_script_world_get_default()) {
    return;
  }
  inbox->clear();
  if (!is_ours(webkit_frame_get_uri(frame))) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  inbox->open(context);
  JSCValue* take = jsc_value_new_function(context, "take", G_CALLBACK(take_answer), inbox, nullptr,
                                          JSC_TYPE_VALUE, 1, G_TYPE_STRING);
  JSCValue* holder = jsc_value_new_object(context, nullptr, nullptr);
  jsc_value_object_define_property_data(holder, "take", JSC_VALUE_PROPERTY_ENUMERABLE, take);
  JSCValue* global = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(global, kAnswerInbox, JSC_VALUE_PROPERTY_ENUMERABLE, holder);
  g_object_unref(global);
  g_object_unref(holder);
  g_object_unref(take);
  g_object_unref(context);
}

// Reads the whole file into `bytes`; false if it holds fewer.
bool read_whole(int file, std::uint8_t* bytes, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    ssize_t step = pread(file, bytes + done, size - done, static_cast<off_t>(done));
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return false;
    done += static_cast<std::size_t>(step);
  }
  return true;
}

// The answer's bytes as a Uint8Array, read straight from the memory file the
// shell sent. (An array over a mapping of the file would save that copy,
// but the web process does not allow arrays over memory that JavaScript did
// not allocate.) Null if the message carries no readable file.
JSCValue* answer_bytes(JSCContext* context, WebKitUserMessage* message) {
  GUnixFDList* files = webkit_user_message_get_fd_list(message);
  if (files == nullptr || g_unix_fd_list_get_length(files) != 1) return nullptr;
  int file = g_unix_fd_list_get(files, 0, nullptr);
  if (file < 0) return nullptr;
  struct stat about {};
  JSCValue* bytes = nullptr;
  if (fstat(file, &about) == 0 && about.st_size > 0) {
    auto size = static_cast<std::size_t>(about.st_size);
    bytes = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size);
    gsize length = 0;
    auto* data = static_cast<std::uint8_t*>(jsc_value_typed_array_get_data(bytes, &length));
    if (data == nullptr || length != size || !read_whole(file, data, size)) g_clear_object(&bytes);
  }
  close(file);
  return bytes;
}

void reply(WebKitUserMessage* message, const char* name) {
  webkit_user_message_send_reply(message, webkit_user_message_new(name, nullptr));
}

// The shell hands over an answer: its id, and its bytes as a memory file.
// It is held for the page, which takes it by id once its call settles.
gboolean on_user_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), kAnswerMessage) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  Inbox* inbox = inbox_of(page);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)")) ||
      inbox == nullptr || inbox->context() == nullptr || !is_ours(webkit_web_page_get_uri(page))) {
    reply(message, "refused");
    return TRUE;
  }
  JSCValue* bytes = answer_bytes(inbox->context(), message);
  if (bytes == nullptr) {
    reply(message, "unreadable");
    return TRUE;
  }
  const char* id = nullptr;
  g_variant_get(parameters, "(&s)", &id);
  inbox->hold(id, bytes);
  reply(message, kAnswerMessage);
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_object_set_data_full(G_OBJECT(page), kInboxKey, new Inbox(),
                         [](gpointer inbox) { delete static_cast<Inbox*>(inbox); });
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_user_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}
