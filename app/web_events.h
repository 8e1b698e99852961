#pragma once

#include <memory>

#include "commands/event_sink.h"
#include "view_link.h"

namespace talvoris::app {

// Delivers core events to the page's receiver, window.__talvorisEvent, on
// the main thread. Events while there is no view (before it is built, or
// once the window has closed) are dropped there.
class WebViewEvents final : public EventSink {
 public:
  explicit WebViewEvents(std::shared_ptr<ViewLink> view) : view_(std::move(view)) {}

  // Any thread.
  void emit(std::string_view name, const Json& payload) override;

 private:
  std::shared_ptr<ViewLink> view_;
};

}  // namespace talvoris::app
