// The bridge's message channel: JSON commands posted by the page as script
// messages and answered through WebKit's reply, on the main thread.
#include <gio/gunixfdlist.h>
#include <sodium.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "ipc_bridge.h"
#include "ipc_message.h"
#include "main_thread.h"
#include "page_answers.h"

namespace talvoris::app {
namespace {

// The message's text, copied out of WebKit's value; the copy is ours to wipe.
std::string message_text(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  char* copied = jsc_value_to_string(value);
  std::string text(copied);
  sodium_memzero(copied, std::strlen(copied));
  g_free(copied);
  return text;
}

// A call waiting for its answer to be settled, on the main thread.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::shared_ptr<ViewLink> link;

  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context, std::shared_ptr<ViewLink> link)
      : reply(webkit_script_message_reply_ref(reply)),
        context(JSC_CONTEXT(g_object_ref(context))),
        link(std::move(link)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  void resolve(const std::string& text) {
    if (link->view() == nullptr) return;
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
  void reject(const std::string& text) {
    if (link->view() != nullptr) webkit_script_message_reply_return_error_message(reply, text.c_str());
  }
};

struct LargeAnswer {
  std::shared_ptr<PendingReply> pending;
  std::string text;
  std::string id;

  ~LargeAnswer() { wipe_text(text); }
};

// The extension holds the answer for the page: the script message resolves
// with its id. Without the extension (or for a page that is not ours) the
// answer goes as the reply's text after all.
void on_delivered(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<LargeAnswer> answer(static_cast<LargeAnswer*>(data));
  WebKitUserMessage* acknowledged =
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  bool held = acknowledged != nullptr &&
              g_strcmp0(webkit_user_message_get_name(acknowledged), kAnswerMessage) == 0;
  if (acknowledged != nullptr) g_object_unref(acknowledged);
  answer->pending->resolve(held ? "x" + answer->id : answer->text);
}

// The answer in a memory file: WebKit carries a message's bytes across
// far slower than the web process reads a file it is handed.
int answer_file(const std::string& text) {
  int file = memfd_create("talvoris-answer", MFD_CLOEXEC);
  if (file < 0) return -1;
  for (std::size_t written = 0; written < text.size();) {
    ssize_t step = write(file, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      close(file);
      return -1;
    }
    written += static_cast<std::size_t>(step);
  }
  return file;
}

void send_large(WebKitWebView* view, std::shared_ptr<PendingReply> pending, std::string text) {
  static std::uint64_t last_id = 0;
  int file = answer_file(text);
  if (file < 0) {
    pending->resolve(text);
    wipe_text(text);
    return;
  }
  auto answer = std::make_unique<LargeAnswer>(
      LargeAnswer{std::move(pending), std::move(text), std::to_string(++last_id)});
  GUnixFDList* files = g_unix_fd_list_new_from_array(&file, 1);
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
      kAnswerMessage, g_variant_new("(s)", answer->id.c_str()), files);
  g_object_unref(files);
  webkit_web_view_send_message_to_page(view, message, nullptr, on_delivered, answer.release());
}

void settle(std::shared_ptr<PendingReply> pending, MessageAnswer answer) {
  WebKitWebView* view = pending->link->view();
  if (view == nullptr) return;
  if (!answer.resolved) {
    pending->reject(answer.text);
  } else if (answer.text.size() >= kLargeAnswer) {
    send_large(view, std::move(pending), std::move(answer.text));
  } else {
    pending->resolve(answer.text);
  }
}

}  // namespace

void IpcBridge::listen_on(WebKitUserContentManager* content) {
  std::string signal = "script-message-with-reply-received::" + std::string(kMessageChannel);
  g_signal_connect(content, signal.c_str(), G_CALLBACK(&IpcBridge::on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, std::string(kMessageChannel).c_str(), nullptr);
}

gboolean IpcBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<IpcBridge*>(self)->handle_message(value, reply);
  return TRUE;
}

void IpcBridge::handle_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value), view_);
  WebKitWebView* view = view_->view();
  if (view == nullptr) {
    // The window is closing: no new calls.
    webkit_script_message_reply_return_error_message(reply, "closing");
    return;
  }
  const char* page = webkit_web_view_get_uri(view);
  std::string text = message_text(value);
  auto read = read_ipc_message(text, page ? page : "", launch_key_);
  if (auto* refused = std::get_if<MessageRefusal>(&read)) {
    pending->reject(refused->text);
    return;
  }
  // The pending reply moves on to the main thread and is released there,
  // answered or not.
  lane_.dispatch(std::move(std::get<Call>(read)), [pending = std::move(pending)](Outcome outcome) mutable {
    MessageAnswer answer = message_answer(outcome);
    if (auto* result = std::get_if<Json>(&outcome)) wipe_strings(*result);
    MainThread::post([pending = std::move(pending), answer = std::move(answer)]() mutable {
      settle(std::move(pending), std::move(answer));
      wipe_text(answer.text);
    });
  });
}

}  // namespace talvoris::app
