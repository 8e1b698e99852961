/*
 * Runs on the GLib main loop. A watch on the instance's listening handle accepts each later start
 * as a Caller and serves it at once. Only a caller whose request is still incomplete is kept in
 * callers_, with one source for readability and one for the silence timeout. Whichever source ends
 * the caller clears its own id first, and drop removes the other one and frees the Caller, so no
 * source outlives the struct it points at.
 */
#include "hand_over_watch.h"

#include <glib-unix.h>

namespace talvoris::app {
namespace {

constexpr guint kSilenceLimitMs = 500;

}  // namespace

HandOverWatch::~HandOverWatch() {
  // Every source is removed before its Caller is freed; a callback left pending would otherwise
  // get a dangling pointer.
  if (listener_source_ != 0) g_source_remove(listener_source_);
  while (!callers_.empty()) drop(callers_.front().get());
}

void HandOverWatch::start() {
  listener_source_ =
      g_unix_fd_add(instance_.listening_handle(), G_IO_IN, &HandOverWatch::on_listener, this);
}

gboolean HandOverWatch::on_listener(gint, GIOCondition, gpointer self) {
  auto* watch = static_cast<HandOverWatch*>(self);
  auto connection = watch->instance_.accept();
  // A failed accept leaves the listener installed for the next connection.
  if (!connection) return G_SOURCE_CONTINUE;
  auto caller = std::make_unique<Caller>(Caller{watch, std::move(*connection)});
  // The request usually arrives with the connection.
  if (!watch->serve(*caller)) return G_SOURCE_CONTINUE;
  // The raw pointer handed to GLib stays valid while the Caller is listed, since std::list never
  // moves the unique_ptr's object.
  Caller* waiting = caller.get();
  waiting->readable_source =
      g_unix_fd_add(waiting->connection.handle(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP),
                    &HandOverWatch::on_readable, waiting);
  waiting->silence_source = g_timeout_add(kSilenceLimitMs, &HandOverWatch::on_silent, waiting);
  watch->callers_.push_back(std::move(caller));
  return G_SOURCE_CONTINUE;
}

gboolean HandOverWatch::on_readable(gint, GIOCondition, gpointer data) {
  auto* caller = static_cast<Caller*>(data);
  if (caller->watch->serve(*caller)) return G_SOURCE_CONTINUE;
  caller->readable_source = 0;  // removed by returning G_SOURCE_REMOVE
  caller->watch->drop(caller);
  return G_SOURCE_REMOVE;
}

gboolean HandOverWatch::on_silent(gpointer data) {
  auto* caller = static_cast<Caller*>(data);
  // Zeroed before drop so drop does not remove the source GLib is already removing; drop still
  // removes the readable watch.
  caller->silence_source = 0;
  caller->watch->drop(caller);
  return G_SOURCE_REMOVE;
}

bool HandOverWatch::serve(Caller& caller) {
  using Request = platform::SingleInstance::Caller::Request;
  Request request = caller.connection.read();
  // true keeps the caller waiting for more bytes; any complete request, activate or not, ends it.
  if (request == Request::incomplete) return true;
  if (request == Request::activate) {
    caller.connection.answer(ending_);
    // Once ending, the caller is only told so and the window is not presented.
    if (!ending_) present_();
  }
  return false;
}

void HandOverWatch::drop(Caller* caller) {
  if (caller->readable_source != 0) g_source_remove(caller->readable_source);
  if (caller->silence_source != 0) g_source_remove(caller->silence_source);
  callers_.remove_if([caller](const auto& held) { return held.get() == caller; });
}

}  // namespace talvoris::app
