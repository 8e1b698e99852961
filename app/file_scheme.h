#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>

#include "commands/worker_pool.h"
#include "runtime/core_runtime.h"
#include "view_link.h"

namespace talvoris::app {

// The tlfile:// scheme: stored files, decrypted window by window for the
// page's pictures, recordings and PDF viewer. Chunks are read and opened on
// a worker of its own, never on the window thread; the answer is finished on
// the main thread while the view still exists.
class FileScheme {
 public:
  FileScheme(CoreRuntime& core, std::shared_ptr<ViewLink> view) : core_(core), view_(std::move(view)) {}

  void register_on(WebKitWebContext* context);

  // The window has closed: no new requests; those running finish unanswered.
  void close() { workers_.close(); }
  bool wait_idle_for(std::chrono::milliseconds bound) { return workers_.wait_idle_for(bound); }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);

  CoreRuntime& core_;
  std::shared_ptr<ViewLink> view_;
  // A picture and a recording may load at once.
  WorkerPool workers_{2};
};

}  // namespace talvoris::app
