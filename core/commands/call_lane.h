#pragma once

#include <chrono>

#include "commands/dispatcher.h"
#include "commands/worker_pool.h"

namespace talvoris {

// Takes calls off the caller's thread in the order they came. Direct
// commands run on the lane's own thread one after another, as the command
// layer promises; worker commands are handed on to the pool from there. The
// desktop program's window thread thus never waits for a slot, the disk or
// the clipboard: while a compaction holds the connection, a db_all waits on
// the lane, not in the window.
class CallLane {
 public:
  explicit CallLane(const Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

  // Any thread. `done` runs on the lane or on a worker.
  void dispatch(Call call, Completion done);

  // Takes no new calls; those already taken still run.
  void close() { lane_.close(); }
  // True once every call taken so far has been passed on or run.
  bool wait_idle_for(std::chrono::milliseconds bound) { return lane_.wait_idle_for(bound); }

 private:
  const Dispatcher& dispatcher_;
  WorkerPool lane_{1};
};

}  // namespace talvoris
