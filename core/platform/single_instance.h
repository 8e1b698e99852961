#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/error.h"

namespace talvoris::platform {

// Keeps one running program per user, data folder and graphical session: a
// second start hands over to the first, which then presents its window. A
// start in another session of the same user does not hand over to a window
// it cannot see; it becomes first in its own session and then finds the data
// folder's lock taken.
class SingleInstance {
 public:
  enum class Role { first, handed_over };

  // `scope` names what must be unique (the data folder). Either this process
  // becomes the first instance and listens, or it asks the running one to
  // present itself and should then end. A running one that answers that it
  // is ending is waited for, a few seconds at most, and then replaced.
  static Result<Role> claim(SingleInstance& instance, std::string_view scope);

  SingleInstance() = default;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  ~SingleInstance();

  // Readable whenever a later start is waiting; watch it in the main loop.
  int listening_handle() const { return listener_; }

  // A later start that has connected. Its request is read as it arrives,
  // never waiting for it, so the main loop is never held up by a slow or
  // silent caller.
  class Caller {
   public:
    enum class Request { incomplete, activate, refused };

    explicit Caller(int handle) : handle_(handle) {}
    Caller(Caller&& other) noexcept;
    Caller& operator=(Caller&&) = delete;
    Caller(const Caller&) = delete;
    ~Caller();

    // Readable when more of the request has arrived.
    int handle() const { return handle_; }
    // Reads what has arrived so far.
    Request read();
    // Tells the caller that the window was presented, or that this instance
    // is ending and it should start on its own once this one has gone.
    void answer(bool ending);

   private:
    int handle_;
    std::string received_;
  };

  // Takes one waiting start off the listener without blocking. Nothing when
  // none is waiting or it belongs to another user.
  std::optional<Caller> accept();

 private:
  int listener_ = -1;
};

}  // namespace talvoris::platform
