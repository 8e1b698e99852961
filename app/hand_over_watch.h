#pragma once

#include <glib.h>

#include <functional>
#include <list>
#include <memory>

#include "platform/single_instance.h"

namespace talvoris::app {

// Answers later starts on the main loop: it presents the window, or, once
// the window has closed, tells them that this instance is ending so they
// start on their own. The main loop never waits for a caller: its request
// is read as it arrives, and a caller that has not asked within half a
// second is dropped.
class HandOverWatch {
 public:
  HandOverWatch(platform::SingleInstance& instance, std::function<void()> present)
      : instance_(instance), present_(std::move(present)) {}
  HandOverWatch(const HandOverWatch&) = delete;
  HandOverWatch& operator=(const HandOverWatch&) = delete;
  ~HandOverWatch();

  // Main thread only, as everything here.
  void start();
  void set_ending() { ending_ = true; }

 private:
  struct Caller {
    HandOverWatch* watch;
    platform::SingleInstance::Caller connection;
    guint readable_source = 0;
    guint silence_source = 0;
  };

  static gboolean on_listener(gint, GIOCondition, gpointer self);
  static gboolean on_readable(gint, GIOCondition, gpointer caller);
  static gboolean on_silent(gpointer caller);

  // Reads what the caller sent and answers it; false once it is done with.
  bool serve(Caller& caller);
  void drop(Caller* caller);

  platform::SingleInstance& instance_;
  std::function<void()> present_;
  bool ending_ = false;
  guint listener_source_ = 0;
  std::list<std::unique_ptr<Caller>> callers_;
};

}  // namespace talvoris::app
