#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <string>

#include "commands/call_lane.h"
#include "commands/dispatcher.h"
#include "view_link.h"

namespace talvoris::app {

// The ipc:// scheme: the page's calls to the core. Answers are always
// finished on the main thread, also for commands that ran on a worker, and
// only while the view they are for still exists; once the window has closed
// they are dropped. No command runs on the main thread: calls go through a
// lane that keeps their order.
class IpcBridge {
 public:
  IpcBridge(const Dispatcher& dispatcher, std::string launch_key, std::shared_ptr<ViewLink> view)
      : lane_(dispatcher), launch_key_(std::move(launch_key)), view_(std::move(view)) {}

  void register_on(WebKitWebContext* context);
  // The message channel for JSON commands (ipc_message.h), on the view's
  // user content. Both channels share one lane, so direct commands still
  // run one after another whichever way they came.
  void listen_on(WebKitUserContentManager* content);

  // The window has closed: calls already taken still run, their answers are
  // dropped.
  void close() { lane_.close(); }
  bool wait_idle_for(std::chrono::milliseconds bound) { return lane_.wait_idle_for(bound); }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);
  static gboolean on_message(WebKitUserContentManager* content, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  void handle_message(JSCValue* value, WebKitScriptMessageReply* reply);

  CallLane lane_;
  std::string launch_key_;
  std::shared_ptr<ViewLink> view_;
};

}  // namespace talvoris::app
