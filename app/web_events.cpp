#include "web_events.h"

#include <string>

#include "main_thread.h"

namespace talvoris::app {

void WebViewEvents::emit(std::string_view name, const Json& payload) {
  // JSON text is a valid script expression, so names and payloads cannot
  // break out of the call.
  std::string script = "window.__talvorisEvent?.(" + to_line(Json(name)) + "," +
                       to_line(payload) + ");";
  MainThread::post([link = view_, script = std::move(script)] {
    WebKitWebView* view = link->view();
    if (view == nullptr) return;
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

}  // namespace talvoris::app
