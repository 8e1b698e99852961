#include "web_events.h"

#include <memory>
#include <string>

namespace talvoris::app {
namespace {

struct Delivery {
  WebKitWebView* view;
  std::string script;
};

gboolean deliver(gpointer data) {
  std::unique_ptr<Delivery> delivery(static_cast<Delivery*>(data));
  webkit_web_view_evaluate_javascript(delivery->view, delivery->script.c_str(),
                                      static_cast<gssize>(delivery->script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

void WebViewEvents::emit(std::string_view name, const Json& payload) {
  WebKitWebView* view = view_.load();
  if (view == nullptr) return;
  // JSON text is a valid script expression, so names and payloads cannot
  // break out of the call.
  std::string script = "window.__talvorisEvent?.(" + to_line(Json(name)) + "," +
                       to_line(payload) + ");";
  g_main_context_invoke(nullptr, &deliver, new Delivery{view, std::move(script)});
}

}  // namespace talvoris::app
