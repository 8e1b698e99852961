#pragma once

#include <webkit2/webkit2.h>

namespace talvoris::app {

// The main window's web view as seen by replies and events that arrive
// after the call that caused them: set when the view is built, cleared when
// the shutdown begins, and nulled by GLib should the view go first. Worker
// threads never hold the view; they queue work for the main thread, which
// asks this link whether there is still a view to answer.
class ViewLink {
 public:
  ViewLink() = default;
  ViewLink(const ViewLink&) = delete;
  ViewLink& operator=(const ViewLink&) = delete;
  ~ViewLink() { clear(); }

  // Main thread only.
  void attach(WebKitWebView* view) {
    clear();
    view_ = view;
    g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
  void clear() {
    if (view_ != nullptr) {
      g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
    }
    view_ = nullptr;
  }
  // The view, or null once it is gone or going.
  WebKitWebView* view() const { return view_; }

 private:
  WebKitWebView* view_ = nullptr;
};

}  // namespace talvoris::app
