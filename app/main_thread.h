#pragma once

#include <glib.h>

#include <functional>
#include <future>

namespace talvoris::app {

// Runs `work` on the GTK main thread and waits for it. GTK objects may only
// be touched there; commands that run on the worker pool come through here.
template <typename T>
T on_main_thread(std::function<T()> work) {
  if (g_main_context_is_owner(g_main_context_default())) return work();
  struct Job {
    std::function<T()> work;
    std::promise<T> done;
  };
  Job job{std::move(work), {}};
  auto result = job.done.get_future();
  g_main_context_invoke(
      nullptr,
      [](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        job->done.set_value(job->work());
        return G_SOURCE_REMOVE;
      },
      &job);
  return result.get();
}

}  // namespace talvoris::app
