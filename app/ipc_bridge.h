#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "commands/dispatcher.h"

namespace talvoris::app {

// The ipc:// scheme: the page's calls to the core. Answers are always
// finished on the main thread, also for commands that ran on a worker.
class IpcBridge {
 public:
  IpcBridge(const Dispatcher& dispatcher, std::string launch_key)
      : dispatcher_(dispatcher), launch_key_(std::move(launch_key)) {}

  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request) const;

  const Dispatcher& dispatcher_;
  std::string launch_key_;
};

}  // namespace talvoris::app
