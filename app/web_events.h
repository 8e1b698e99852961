#pragma once

#include <webkit2/webkit2.h>

#include <atomic>

#include "commands/event_sink.h"

namespace talvoris::app {

// Delivers core events to the page's receiver, window.__talvorisEvent, on
// the main thread. Events before the view exists are dropped.
class WebViewEvents final : public EventSink {
 public:
  void attach(WebKitWebView* view) { view_.store(view); }
  void emit(std::string_view name, const Json& payload) override;

 private:
  std::atomic<WebKitWebView*> view_{nullptr};
};

}  // namespace talvoris::app
