// The bridge's message channel: JSON commands posted by the page as script
// messages and answered through WebKit's reply, on the main thread.
#include <sodium.h>

#include <cstring>
#include <string>

#include "ipc_bridge.h"
#include "ipc_message.h"
#include "main_thread.h"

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

void settle(WebKitScriptMessageReply* reply, JSCContext* context, const MessageAnswer& answer) {
  if (!answer.resolved) {
    webkit_script_message_reply_return_error_message(reply, answer.text.c_str());
    return;
  }
  JSCValue* text = jsc_value_new_string(context, answer.text.c_str());
  webkit_script_message_reply_return_value(reply, text);
  g_object_unref(text);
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
  JSCContext* context = jsc_value_get_context(value);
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
    settle(reply, context, {false, refused->text});
    return;
  }
  // Both are released on the main thread, answered or not.
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  lane_.dispatch(std::move(std::get<Call>(read)), [reply, context, link = view_](Outcome outcome) {
    MessageAnswer answer = message_answer(outcome);
    if (auto* result = std::get_if<Json>(&outcome)) wipe_strings(*result);
    MainThread::post([reply, context, link, answer = std::move(answer)]() mutable {
      if (link->view() != nullptr) settle(reply, context, answer);
      wipe_text(answer.text);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  });
}

}  // namespace talvoris::app
