// The bridge's message channel: JSON commands posted by the page as script
// messages and answered through WebKit's reply, on the main thread.
#include <sodium.h>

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

// The answer's text, wiped when the last holder lets go of it: the pending
// delivery, or WebKit's copy of the message that carries it.
using SharedText = std::shared_ptr<std::string>;
SharedText shared_text(std::string text) {
  return SharedText(new std::string(std::move(text)), [](std::string* held) {
    wipe_text(*held);
    delete held;
  });
}

struct LargeAnswer {
  std::shared_ptr<PendingReply> pending;
  SharedText text;
  std::string id;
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
  answer->pending->resolve(held ? "x" + answer->id : *answer->text);
}

void send_large(WebKitWebView* view, std::shared_ptr<PendingReply> pending, std::string text) {
  static std::uint64_t last_id = 0;
  auto answer = std::make_unique<LargeAnswer>(
      LargeAnswer{std::move(pending), shared_text(std::move(text)), std::to_string(++last_id)});
  auto* keeper = new SharedText(answer->text);
  GVariant* bytes = g_variant_new_from_data(
      G_VARIANT_TYPE_BYTESTRING, answer->text->data(), answer->text->size(), TRUE,
      [](gpointer held) { delete static_cast<SharedText*>(held); }, keeper);
  GVariant* parameters = g_variant_new("(s@ay)", answer->id.c_str(), bytes);
  webkit_web_view_send_message_to_page(view, webkit_user_message_new(kAnswerMessage, parameters),
                                       nullptr, on_delivered, answer.release());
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
