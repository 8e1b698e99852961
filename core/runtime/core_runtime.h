#pragma once

#include <memory>

#include "commands/app_state.h"
#include "commands/command_table.h"
#include "commands/dispatcher.h"
#include "commands/event_sink.h"
#include "commands/worker_pool.h"
#include "instance/instance_lock.h"
#include "platform/paths.h"

namespace talvoris {

// Everything a transport needs to serve commands: the shared state, the
// instance lock, the command table and the dispatcher. The desktop program
// and the host build it the same way.
class CoreRuntime {
 public:
  struct Platform {
    std::unique_ptr<platform::Paths> paths;
  };

  // Runs the start-up steps: shared state, command table, instance lock.
  static Result<std::unique_ptr<CoreRuntime>> start(Platform platform, EventSink& events);

  const Dispatcher& dispatcher() const { return dispatcher_; }
  const InstanceRecord& instance() const { return instance_; }

  // Waits until every worker command has completed.
  void wait_idle() { pool_.wait_idle(); }

 private:
  CoreRuntime(Platform platform, EventSink& events, ActiveCatalog catalog,
              InstanceRecord instance);

  Platform platform_;
  EventSink& events_;
  AppState state_;
  InstanceRecord instance_;
  CommandTable table_;
  WorkerPool pool_;
  Dispatcher dispatcher_{table_, pool_};
};

}  // namespace talvoris
