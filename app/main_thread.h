#pragma once

#include <glib.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

namespace talvoris::app {

// What a command that needed the main thread answers once the program is
// closing; nobody reads it, but it must be a value, not a wait.
inline constexpr std::string_view kClosing = "Program sa práve zatvára.";

// The GTK main thread as worker threads reach it. Work is always queued for
// the main loop and never run on the calling thread: once g_application_run
// has returned, g_main_context_invoke would run it at once on the worker and
// touch GTK from there.
class MainThread : public std::enable_shared_from_this<MainThread> {
 public:
  // Queues `work` for the main thread. It runs when the main loop next
  // iterates (the shell keeps iterating while it drains the workers), or
  // never once the program has ended.
  static void post(std::function<void()> work) {
    auto* queued = new std::function<void()>(std::move(work));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        queued, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  // Runs `work` on the main thread and waits for it. Returns nothing, and
  // does not run it, once close() has been called; a caller waiting when
  // close() comes is released at once.
  template <typename T>
  std::optional<T> call(std::function<T()> work) {
    if (g_main_context_is_owner(g_main_context_default())) {
      if (is_closed()) return std::nullopt;
      return work();
    }
    auto job = std::make_shared<Job<T>>(std::move(work));
    auto answer = job->done.get_future();
    {
      std::lock_guard lock(mutex_);
      if (closed_) return std::nullopt;
      waiting_.insert(job);
    }
    post([self = shared_from_this(), job] {
      {
        std::lock_guard lock(self->mutex_);
        if (self->waiting_.erase(job) == 0) return;  // released by close()
      }
      job->done.set_value(job->work());
    });
    return answer.get();
  }

  // Main thread only, when the shutdown begins. Work queued by call() and
  // not yet run is then never run.
  void close() {
    std::set<std::shared_ptr<Waiting>> released;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      released.swap(waiting_);
    }
    for (const auto& job : released) job->release();
  }

  bool is_closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  struct Waiting {
    virtual ~Waiting() = default;
    virtual void release() = 0;
  };

  template <typename T>
  struct Job final : Waiting {
    explicit Job(std::function<T()> w) : work(std::move(w)) {}
    void release() override { done.set_value(std::nullopt); }
    std::function<T()> work;
    std::promise<std::optional<T>> done;
  };

  mutable std::mutex mutex_;
  bool closed_ = false;
  std::set<std::shared_ptr<Waiting>> waiting_;
};

}  // namespace talvoris::app
